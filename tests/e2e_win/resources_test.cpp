// The built zevlaunch.exe, inspected as a file: its string table in the eight languages
// (compared with the sources it was built from), the manifest, the version information,
// and the PE headers: a GUI program of its build's bitness (the 64-bit launcher, or its
// 32-bit pair) that imports only the system DLLs every start uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>

#include "os/win32.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

struct Language {
  uint16_t id;
  const char* file;
};
const Language kSources[] = {{1030, "da"}, {1031, "de"}, {1033, "en"}, {1035, "fi"},
                             {1036, "fr"}, {1043, "nl"}, {1044, "nb"}, {1053, "sv"}};

// The executable loaded as a resource image only: nothing of it runs.
class LauncherImage : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(LauncherBinary().wstring().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot load " << LauncherBinary().string() << ": " << ::GetLastError();
  }
  void TearDown() override {
    if (module_) ::FreeLibrary(module_);
  }

  std::string_view Resource(const wchar_t* type, const wchar_t* name, WORD language) const {
    HRSRC found = ::FindResourceExW(module_, type, name, language);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(module_, found);
    const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    return data ? std::string_view(data, ::SizeofResource(module_, found)) : std::string_view();
  }

  // One string of the table in one language, read from its block of sixteen; nothing when
  // the block is missing.
  std::optional<std::u16string> String(uint16_t id, uint16_t language) const {
    const std::string_view block = Resource(RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
    if (block.empty()) return std::nullopt;
    std::u16string units(block.size() / 2, u'\0');
    std::memcpy(units.data(), block.data(), units.size() * 2);
    size_t position = 0;
    for (unsigned index = 0; index < id % 16 && position < units.size(); ++index) position += 1 + units[position];
    if (position >= units.size() || position + 1 + units[position] > units.size()) return std::nullopt;
    return units.substr(position + 1, units[position]);
  }

  HMODULE module_ = nullptr;
};

// The texts of one language source: ZEV_STRING(id, "text") lines with C escapes.
std::map<uint16_t, std::u16string> SourceTexts(const char* file) {
  std::map<uint16_t, std::u16string> texts;
  const std::string source =
      ReadFile(fs::path(ZEV_TEST_SOURCE_DIR) / ".." / "resources" / "strings" / (std::string(file) + ".inc"));
  for (size_t at = source.find("ZEV_STRING("); at != std::string::npos; at = source.find("ZEV_STRING(", at + 1)) {
    if (!std::isdigit(static_cast<unsigned char>(source[at + 11]))) continue;  // the format in a comment
    const uint16_t id = static_cast<uint16_t>(std::stoi(source.substr(at + 11)));
    std::string text;
    for (size_t i = source.find('"', at) + 1; i < source.size() && source[i] != '"'; ++i) {
      if (source[i] != '\\') {
        text.push_back(source[i]);
        continue;
      }
      const char escaped = source[++i];
      text.push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped);
    }
    texts[id] = U16(text);
  }
  return texts;
}

TEST_F(LauncherImage, StringTableHoldsEveryTextInAllEightLanguages) {
  const auto english = SourceTexts("en");
  // 26, 21 of a runtime fetched on consent, 2 of the console launcher, 2 of services
  ASSERT_EQ(english.size(), 51u);
  for (const Language& language : kSources) {
    const auto texts = SourceTexts(language.file);
    EXPECT_EQ(texts.size(), english.size()) << language.file;
    for (const auto& [id, text] : texts) {
      EXPECT_EQ(String(id, language.id), text) << "id " << id << " in " << language.file;
    }
  }
  // Nothing outside the eight languages: a lookup in another falls back to none of them.
  EXPECT_EQ(String(210, 1041), std::nullopt);
}

TEST_F(LauncherImage, GermanReadsAsGermanWithItsUmlauts) {
  EXPECT_EQ(String(218, 1031), U16("höchstens Version %s"));
  EXPECT_EQ(String(214, 1031), U16("JRE-Ordner auswählen"));
  EXPECT_EQ(String(210, 1031), U16("Die Hauptklasse wurde in der INI-Datei nicht angegeben."));
}

TEST_F(LauncherImage, ManifestNamesCommonControlsDpiAwarenessSystemsAndLevel) {
  std::string_view manifest;
  for (uint16_t language : {uint16_t{0}, uint16_t{1033}}) {
    if (manifest.empty()) manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1), language);
  }
  ASSERT_FALSE(manifest.empty()) << "no RT_MANIFEST resource 1";
  const std::string text(manifest);
  for (const char* expected : {
           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "publicKeyToken=\"6595b64144ccf1df\"",
           "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
           "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  const size_t dpi = text.find("<dpiAware");
  ASSERT_NE(dpi, std::string::npos);
  EXPECT_EQ(text.substr(text.find('>', dpi) + 1, 4), "true");
}

TEST_F(LauncherImage, CarriesVersionInformation) {
  std::string_view version;
  for (uint16_t language : {uint16_t{0}, uint16_t{1033}}) {
    if (version.empty()) version = Resource(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), language);
  }
  ASSERT_FALSE(version.empty()) << "no version resource";
  const char signature[] = {'\xBD', '\x04', '\xEF', '\xFE'};  // VS_FIXEDFILEINFO
  const size_t fixed = version.find(std::string_view(signature, 4));
  ASSERT_NE(fixed, std::string_view::npos);
  VS_FIXEDFILEINFO info{};
  ASSERT_GE(version.size(), fixed + sizeof info);
  std::memcpy(&info, version.data() + fixed, sizeof info);
  EXPECT_EQ(HIWORD(info.dwFileVersionMS), 1);
  EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_APP));
  const std::u16string product = u"ProductName";
  const std::string_view needle(reinterpret_cast<const char*>(product.data()), product.size() * 2);
  EXPECT_NE(version.find(needle), std::string_view::npos);
}

// The headers of this build's launcher: PE32+ for the 64-bit one, PE32 for the 32-bit one.
constexpr bool kSixtyFourBit = sizeof(void*) == 8;
using NtHeaders = std::conditional_t<kSixtyFourBit, IMAGE_NT_HEADERS64, IMAGE_NT_HEADERS32>;

// The PE file itself, read as bytes.
class LauncherFile : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = ReadFile(LauncherBinary());
    ASSERT_GT(bytes_.size(), 4096u);
    const auto* dos = At<IMAGE_DOS_HEADER>(0);
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    nt_ = At<NtHeaders>(static_cast<size_t>(dos->e_lfanew));
    ASSERT_EQ(nt_->Signature, IMAGE_NT_SIGNATURE);
  }

  template <typename T>
  const T* At(size_t offset) const {
    if (offset + sizeof(T) > bytes_.size()) throw std::out_of_range("offset beyond the file");
    return reinterpret_cast<const T*>(bytes_.data() + offset);
  }

  // The file offset of a relative virtual address, through the section table.
  size_t OffsetOf(DWORD rva) const {
    const auto* sections = IMAGE_FIRST_SECTION(nt_);
    for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData)) {
        return rva - s.VirtualAddress + s.PointerToRawData;
      }
    }
    throw std::out_of_range("address outside every section");
  }

  std::string Text(size_t offset) const { return std::string(bytes_.c_str() + offset); }

  std::string bytes_;
  const NtHeaders* nt_ = nullptr;
};

TEST_F(LauncherFile, IsAGuiProgramOfItsBuildsBitness) {
  if constexpr (kSixtyFourBit) {
    EXPECT_EQ(nt_->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt_->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC) << "not PE32+";
  } else {
    EXPECT_EQ(nt_->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt_->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC) << "not PE32";
  }
  EXPECT_EQ(nt_->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Only the libraries every start uses: those of the launcher's windows (the common
// controls, GDI, GDI+, COM, the shell) are loaded when a window is about to be shown.
TEST_F(LauncherFile, ImportsOnlyTheSystemDllsEveryStartUses) {
  const std::set<std::string> allowed = {"kernel32.dll", "user32.dll", "advapi32.dll", "msvcrt.dll"};
  auto lower = [](std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
  };
  std::vector<std::string> imported;
  const IMAGE_DATA_DIRECTORY& directory = nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(directory.VirtualAddress, 0u);
  for (size_t offset = OffsetOf(directory.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto* descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(offset);
    if (descriptor->Name == 0) break;
    imported.push_back(lower(Text(OffsetOf(descriptor->Name))));
  }
  EXPECT_NE(std::find(imported.begin(), imported.end(), "kernel32.dll"), imported.end());
  for (const std::string& name : imported) {
    EXPECT_TRUE(allowed.count(name) || name.starts_with("api-ms-win-")) << "imports " << name;
  }
  EXPECT_EQ(nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress, 0u)
      << "no delayed imports";
}

// A loader maps an image whose sections lie in the file as in memory; one aligned to 512
// bytes Wine copies section by section at every start. Nothing but the program is carried:
// no symbol table, no debugging sections.
TEST_F(LauncherFile, IsLaidOutToBeMappedAndCarriesNoDebuggingData) {
  EXPECT_EQ(nt_->OptionalHeader.FileAlignment, nt_->OptionalHeader.SectionAlignment);
  EXPECT_EQ(nt_->FileHeader.PointerToSymbolTable, 0u) << "a symbol table";
  const auto* sections = IMAGE_FIRST_SECTION(nt_);
  for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i) {
    const std::string name(reinterpret_cast<const char*>(sections[i].Name),
                           strnlen(reinterpret_cast<const char*>(sections[i].Name), IMAGE_SIZEOF_SHORT_NAME));
    EXPECT_NE(name[0], '/') << "a section with a long name (debugging data): " << name;
    EXPECT_FALSE(name.starts_with(".debug")) << name;
  }
}

}  // namespace
}  // namespace zev::test
