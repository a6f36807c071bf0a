#include "support/resources_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace zev::test {

namespace {

std::wstring NameText(const wchar_t* name) {
  return IS_INTRESOURCE(name) ? ResourceNumber(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)))
                              : std::wstring(name);
}

// "#n" back to the form the resource functions take.
const wchar_t* NamePointer(const std::wstring& text) {
  return text.starts_with(L"#") ? MAKEINTRESOURCEW(std::stoi(text.substr(1))) : text.c_str();
}

struct Collector {
  std::vector<LoadedResource> found;
  std::wstring type, name;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  auto* collector = reinterpret_cast<Collector*>(param);
  collector->found.push_back({collector->type, collector->name, language});
  return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  reinterpret_cast<Collector*>(param)->name = NameText(name);
  return ::EnumResourceLanguagesExW(module, type, name, OnLanguage, param, 0, 0);
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
  reinterpret_cast<Collector*>(param)->type = NameText(type);
  return ::EnumResourceNamesExW(module, type, OnName, param, 0, 0);
}

HMODULE LoadAsResources(const std::filesystem::path& file) {
  return ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

std::optional<std::string> Bytes(HMODULE module, const wchar_t* type, const wchar_t* name, WORD language) {
  HRSRC found = ::FindResourceExW(module, type, name, language);
  const char* data = found ? static_cast<const char*>(::LockResource(::LoadResource(module, found))) : nullptr;
  if (data == nullptr) return std::nullopt;
  return std::string(data, ::SizeofResource(module, found));
}

}  // namespace

std::wstring ResourceNumber(unsigned id) { return L"#" + std::to_wstring(id); }

std::vector<LoadedResource> LoadResources(const std::filesystem::path& file) {
  HMODULE module = LoadAsResources(file);
  EXPECT_NE(module, nullptr) << "the loader refuses " << file.string() << ": " << ::GetLastError();
  if (module == nullptr) return {};
  Collector collector;
  ::EnumResourceTypesExW(module, OnType, reinterpret_cast<LONG_PTR>(&collector), 0, 0);
  for (LoadedResource& resource : collector.found) {
    resource.data =
        Bytes(module, NamePointer(resource.type), NamePointer(resource.name), resource.language).value_or("");
  }
  ::FreeLibrary(module);
  std::sort(collector.found.begin(), collector.found.end(), [](const LoadedResource& a, const LoadedResource& b) {
    return std::tie(a.type, a.name, a.language) < std::tie(b.type, b.name, b.language);
  });
  return collector.found;
}

std::optional<std::string> LoadResource(const std::filesystem::path& file, const wchar_t* type, const wchar_t* name,
                                        WORD language) {
  HMODULE module = LoadAsResources(file);
  if (module == nullptr) return std::nullopt;
  std::optional<std::string> bytes = Bytes(module, type, name, language);
  ::FreeLibrary(module);
  return bytes;
}

}  // namespace zev::test
