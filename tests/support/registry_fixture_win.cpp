#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/registry_fixture_win.h"

#include <stdexcept>

#include "support/test_support.h"

namespace zev::test {

namespace {

constexpr bool kSixtyFourBit = sizeof(void*) == 8;

REGSAM ViewFlag(View view) {
  const bool sixty_four_bit_view = (view == View::kNative) == kSixtyFourBit;
  return sixty_four_bit_view ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

HKEY CreateKey(View view, const std::wstring& path, HKEY root = HKEY_LOCAL_MACHINE) {
  HKEY key = nullptr;
  const LONG result =
      ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | ViewFlag(view), nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) throw std::runtime_error("cannot create a registry key: " + std::to_string(result));
  return key;
}

}  // namespace

RuntimeRegistryFixture::RuntimeRegistryFixture() { RemoveAll(); }
RuntimeRegistryFixture::~RuntimeRegistryFixture() { RemoveAll(); }

void RuntimeRegistryFixture::RemoveAll() {
  // Below Microsoft only its JDK key: the rest of that key is the system's.
  const wchar_t* const other_vendors[] = {L"Eclipse Adoptium", L"AdoptOpenJDK", L"Azul Systems", L"Microsoft\\JDK"};
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (View view : {View::kNative, View::kOtherBitness}) {
      HKEY software = nullptr;
      if (::RegOpenKeyExW(root, L"Software", 0, KEY_ALL_ACCESS | ViewFlag(view), &software) != ERROR_SUCCESS) {
        continue;
      }
      if (root == HKEY_LOCAL_MACHINE) {
        for (const wchar_t* vendor : {L"JavaSoft", L"JRockit", L"IBM"}) ::RegDeleteTreeW(software, vendor);
      }
      for (const wchar_t* vendor : other_vendors) ::RegDeleteTreeW(software, vendor);
      ::RegCloseKey(software);
    }
  }
}

void RuntimeRegistryFixture::SetValue(HKEY root, View view, const std::wstring& key, const std::wstring& name,
                                      DWORD type, const std::vector<BYTE>& data) {
  HKEY opened = CreateKey(view, key, root);
  ::RegSetValueExW(opened, name.c_str(), 0, type, data.empty() ? nullptr : data.data(),
                   static_cast<DWORD>(data.size()));
  ::RegCloseKey(opened);
}

void RuntimeRegistryFixture::RegisterRaw(View view, const std::wstring& vendor_key, const std::wstring& version,
                                         DWORD type, const std::vector<BYTE>& data) {
  HKEY key = CreateKey(view, vendor_key + L"\\" + version);
  ::RegSetValueExW(key, L"JavaHome", 0, type, data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size()));
  ::RegCloseKey(key);
}

void RuntimeRegistryFixture::Register(View view, const std::wstring& vendor_key, const std::wstring& version,
                                      const std::filesystem::path& java_home) {
  RegisterRaw(view, vendor_key, version, REG_SZ, TextBytes(java_home.wstring()));
}

void RuntimeRegistryFixture::RegisterWithoutHome(View view, const std::wstring& vendor_key,
                                                 const std::wstring& version) {
  ::RegCloseKey(CreateKey(view, vendor_key + L"\\" + version));
}

std::vector<BYTE> TextBytes(const std::wstring& text, bool terminated) {
  const size_t units = text.size() + (terminated ? 1 : 0);
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(bytes, bytes + units * sizeof(wchar_t));
}

void MakeRuntimeFolder(const std::filesystem::path& folder, const std::vector<std::string>& libraries) {
  std::filesystem::create_directories(folder / "bin");
  WriteFile(folder / "bin" / "java.dll", "");
  for (const std::string& library : libraries) WriteFile(folder / "bin" / library / "jvm.dll", "");
}

}  // namespace zev::test
