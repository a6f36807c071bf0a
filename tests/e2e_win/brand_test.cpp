// Launchers branded with the sample's icon, strings and jar, once by the Linux
// zevlaunch-brand and once by zevlaunch-brand.exe, read with Windows' own functions: the
// version information, every icon size, the manifest, the other resources, the checksum
// and the jar; then started, in German and without a runtime. zevlaunch-brand.exe is also
// run on bad input, which it refuses without touching the target.
#include <gtest/gtest.h>

#include <type_traits>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "os/library.h"
#include "os/win32.h"
// The shell's icon extraction (left out by the lean Windows header).
#include <shellapi.h>

#include "e2e_win/jvm_launch_win.h"
#include "support/brand_samples.h"
#include "support/images.h"
#include "support/process_win.h"
#include "support/registry_fixture_win.h"
#include "support/resources_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {
namespace {

constexpr uint32_t kMinusOne = 0xFFFFFFFFu;
const fs::path kBrandTool = ZEV_BRAND_BINARY;
const fs::path kSampleJar = ZEV_TEST_SAMPLE_JAR;
const fs::path kSampleIcon = ZEV_TEST_SAMPLE_ICON;
const fs::path kSigned = ZEV_TEST_SIGNED;  // the Linux tool's launcher, signed by osslsigncode

// The strings and numbers tests/brand/brand_copy.cmake gives both files.
struct VersionString {
  const wchar_t* key;
  std::string text;
};
const VersionString kStrings[] = {
    {L"ProductName", "Zev Sample"},
    {L"FileDescription", "Zevlaunch sample – Grüße"},
    {L"CompanyName", "Example & Söhne"},
    {L"LegalCopyright", "© 2026 Example"},
    {L"InternalName", "sample"},
    {L"OriginalFilename", "sample.exe"},
    {L"Comments", "Branded by zevlaunch-brand"},
    {L"FileVersion", "2.5.1.7"},
    {L"ProductVersion", "2.5"},
};

std::wstring Wide(const std::string& utf8) {
  const std::u16string text = U16(utf8);
  return std::wstring(text.begin(), text.end());
}

// Runs zevlaunch-brand.exe and returns its exact exit code.
uint32_t RunBrandTool(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) line += (line.empty() ? L"\"" : L" \"") + argument + L"\"";
  const std::optional<uint32_t> code = RunToExit(kBrandTool, line);
  EXPECT_TRUE(code.has_value()) << "zevlaunch-brand.exe did not end";
  return code.value_or(kMinusOne);
}

std::vector<BYTE> VersionBlock(const fs::path& file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  std::vector<BYTE> block(size);
  EXPECT_GT(size, 0u) << "no version information in " << file.string();
  if (size == 0 || !::GetFileVersionInfoW(file.c_str(), 0, size, block.data())) block.clear();
  return block;
}

std::optional<std::wstring> QueryString(std::vector<BYTE>& block, const std::wstring& path) {
  wchar_t* text = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || text == nullptr)
    return std::nullopt;
  return std::wstring(text, length > 0 && text[length - 1] == L'\0' ? length - 1 : length);
}

// The width of an icon image: from its PNG header or its bitmap header.
uint32_t ImageWidth(const std::string& image) {
  if (image.starts_with("\x89PNG")) {
    return static_cast<uint8_t>(image[16]) << 24 | static_cast<uint8_t>(image[17]) << 16 |
           static_cast<uint8_t>(image[18]) << 8 | static_cast<uint8_t>(image[19]);
  }
  int32_t width = 0;
  std::memcpy(&width, image.data() + 4, 4);
  return static_cast<uint32_t>(width);
}

class BrandedLauncher : public ::testing::TestWithParam<const char*> {
 protected:
  fs::path File() const {
    return GetParam() == std::string("linux") ? fs::path(ZEV_TEST_BRANDED_BY_LINUX)
                                              : fs::path(ZEV_TEST_BRANDED_BY_WINDOWS);
  }

  // The branded file in the place of the staged launcher.
  void Stage(const StagedLauncher& launcher) const {
    fs::copy_file(File(), launcher.Executable(), fs::copy_options::overwrite_existing);
  }
};

TEST_P(BrandedLauncher, VersionInformationCarriesTheNewStringsAndNumbers) {
  std::vector<BYTE> block = VersionBlock(File());
  ASSERT_FALSE(block.empty());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  EXPECT_EQ(fixed->dwFileVersionMS, (2u << 16) | 5u);
  EXPECT_EQ(fixed->dwFileVersionLS, (1u << 16) | 7u);
  EXPECT_EQ(fixed->dwProductVersionMS, (2u << 16) | 5u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  WORD* translation = nullptr;
  ASSERT_TRUE(
      ::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size));
  wchar_t table[9];
  std::swprintf(table, 9, L"%04x%04x", translation[0], translation[1]);
  EXPECT_EQ(std::wstring(table), L"040904b0") << "the table of the launcher's own language and code page";
  for (const VersionString& entry : kStrings) {
    EXPECT_EQ(QueryString(block, L"\\StringFileInfo\\" + std::wstring(table) + L"\\" + entry.key), Wide(entry.text))
        << entry.text;
  }
}

TEST_P(BrandedLauncher, EveryIconSizeIsFoundAndLoads) {
  EXPECT_EQ(::ExtractIconExW(File().c_str(), -1, nullptr, nullptr, 0), 1u) << "one icon group";
  HICON large = nullptr, small = nullptr;
  ::ExtractIconExW(File().c_str(), 0, &large, &small, 1);
  EXPECT_NE(large, nullptr);
  EXPECT_NE(small, nullptr);
  if (large) ::DestroyIcon(large);
  if (small) ::DestroyIcon(small);
  const std::optional<std::string> group = LoadResource(File(), RT_GROUP_ICON, MAKEINTRESOURCEW(1), 0);
  ASSERT_TRUE(group.has_value());
  HMODULE module = ::LoadLibraryExW(File().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    const int id = ::LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group->data())), TRUE, size,
                                                 size, LR_DEFAULTCOLOR);
    const std::optional<std::string> image = LoadResource(File(), RT_ICON, MAKEINTRESOURCEW(id), 0);
    ASSERT_TRUE(image.has_value()) << "no RT_ICON " << id;
    EXPECT_EQ(ImageWidth(*image), static_cast<uint32_t>(size)) << "the group's best image for the size is that size";
    HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
  ::FreeLibrary(module);
  const auto resources = LoadResources(File());
  EXPECT_EQ(std::count_if(resources.begin(), resources.end(),
                          [](const LoadedResource& r) { return r.type == ResourceNumber(3); }),
            4)
      << "one image per image of the icon file";
}

// The group's entries say what the icon file's directory says (size, colours, planes, depth,
// length), and each image is the file's image byte for byte, the PNG one included.
TEST_P(BrandedLauncher, TheImagesAreTheIconFilesOwn) {
  const std::string icon = ReadFile(kSampleIcon);
  const std::optional<std::string> group = LoadResource(File(), RT_GROUP_ICON, MAKEINTRESOURCEW(1), 0);
  ASSERT_TRUE(group.has_value());
  const size_t count = static_cast<uint8_t>(icon[4]);
  ASSERT_EQ(group->size(), 6 + 14 * count);
  for (size_t i = 0; i < count; ++i) {
    const char* file_entry = icon.data() + 6 + 16 * i;
    const char* group_entry = group->data() + 6 + 14 * i;
    EXPECT_EQ(std::string(file_entry, 12), std::string(group_entry, 12)) << "entry " << i;
    uint16_t id = 0;
    uint32_t length = 0, offset = 0;
    std::memcpy(&id, group_entry + 12, 2);
    std::memcpy(&length, file_entry + 8, 4);
    std::memcpy(&offset, file_entry + 12, 4);
    EXPECT_EQ(LoadResource(File(), RT_ICON, MAKEINTRESOURCEW(id), 0), icon.substr(offset, length)) << "image " << i;
  }
}

TEST_P(BrandedLauncher, TheManifestAsksForTheNewLevelAndIsOtherwiseTheSame) {
  std::string expected = LoadResource(LauncherBinary(), RT_MANIFEST, MAKEINTRESOURCEW(1), 0).value_or("");
  ASSERT_NE(expected.find("level=\"asInvoker\""), std::string::npos);
  expected.replace(expected.find("asInvoker"), 9, "highestAvailable");
  EXPECT_EQ(LoadResource(File(), RT_MANIFEST, MAKEINTRESOURCEW(1), 0), expected);
}

TEST_P(BrandedLauncher, EveryOtherResourceIsAsItWas) {
  auto others = [](std::vector<LoadedResource> resources) {
    std::erase_if(resources, [](const LoadedResource& r) {
      return r.type == ResourceNumber(3) || r.type == ResourceNumber(14) || r.type == ResourceNumber(16) ||
             r.type == ResourceNumber(24);
    });
    return resources;
  };
  const std::vector<LoadedResource> before = others(LoadResources(LauncherBinary()));
  const std::vector<LoadedResource> after = others(LoadResources(File()));
  EXPECT_GE(before.size(), 8u * 3 + 2 * 8) << "string table blocks and dialogs in eight languages";
  EXPECT_TRUE(before == after);
}

TEST_P(BrandedLauncher, TheChecksumIsRightAndTheJarIsWhole) {
  using MapFileAndCheckSum = DWORD(WINAPI*)(PCWSTR, PDWORD, PDWORD);
  HMODULE imagehlp = ::LoadLibraryExW(L"imagehlp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const auto map_and_sum = os::LookupFunction<MapFileAndCheckSum>(imagehlp, "MapFileAndCheckSumW");
  ASSERT_NE(map_and_sum, nullptr);
  DWORD stored = 0, computed = 0;
  ASSERT_EQ(map_and_sum(File().c_str(), &stored, &computed), 0u);
  EXPECT_EQ(stored, computed);
  const ZipCheck jar = CheckZipOffsets(ReadFile(File()));
  EXPECT_EQ(jar.fault, std::nullopt);
  EXPECT_NE(std::find(jar.names.begin(), jar.names.end(), "zevlaunch/sample/SampleApp.class"), jar.names.end());
  EXPECT_EQ(jar.names, CheckZipOffsets(ReadFile(kSampleJar)).names) << "the sample jar, every entry of it";
}

TEST_P(BrandedLauncher, GermanLocaleStillShowsTheGermanMessage) {
  ASSERT_EQ(PRIMARYLANGID(LANGIDFROMLCID(::GetSystemDefaultLCID())), LANG_GERMAN)
      << "this run needs LC_ALL=de_DE.UTF-8";
  StagedLauncher launcher("tool");
  Stage(launcher);
  WinProcess process = StartProcess(launcher.Executable(), L"");
  HWND box = WaitForDialog(process.Handle(), process.Id());
  ASSERT_NE(box, nullptr) << "no message box appeared";
  EXPECT_EQ(MessageBoxText(box), L"Die Hauptklasse wurde in der INI-Datei nicht angegeben.");
  PressButton(box, IDOK);
  ASSERT_TRUE(process.Wait(30000));
  EXPECT_EQ(process.ExitCode(), kMinusOne);
}

TEST_P(BrandedLauncher, WithoutARuntimeTheJreNotFoundDialogAppears) {
  RuntimeRegistryFixture registry;
  TempDir appdata;
  StagedLauncher launcher("tool");
  Stage(launcher);
  launcher.WriteIni(
      "[Java Runtime Environment]\r\nMain Class=zevlaunch.sample.SampleApp\r\n[Application]\r\nEmbedded Jar=Yes\r\n");
  WinProcessOptions options;
  options.environment[L"APPDATA"] = appdata.Path().wstring();
  WinProcess process = StartProcess(launcher.Executable(), L"", options);
  HWND dialog = WaitForWindow(
      process.Handle(), process.Id(), [](HWND w) { return ClassName(w) == L"#32770" && Control(w, 202); }, 30000);
  ASSERT_NE(dialog, nullptr) << "no JRE Not Found dialog";
  EXPECT_EQ(WindowText(dialog), L"JRE Not Found");
  EXPECT_EQ(WindowText(Control(dialog, 205)), L"https://adoptium.net/temurin/releases/");
  SaveWindowScreenshot(dialog, ScreenshotFolder() / (std::string("branded-jre-not-found-") + GetParam() + ".bmp"));
  PressButton(dialog, IDCANCEL);
  ASSERT_TRUE(process.Wait(30000));
  EXPECT_EQ(process.ExitCode(), kMinusOne);
}

// zevlaunch-brand.exe over a file already branded (by either tool): the icon changes, the
// jar stays last and whole, the strings stay.
TEST_P(BrandedLauncher, BrandingAgainWithAnotherIconKeepsTheJar) {
  TempDir folder;
  const fs::path target = folder / "again.exe";
  fs::copy_file(File(), target);
  WriteFile(folder / "small.ico", EncodeIcon({{.size = 24}, {.size = 64, .png = true}}));
  ASSERT_EQ(RunBrandTool({(folder / "small.ico").wstring().insert(0, L"--icon="), target.wstring()}), 0u);
  const auto resources = LoadResources(target);
  EXPECT_EQ(std::count_if(resources.begin(), resources.end(),
                          [](const LoadedResource& r) { return r.type == ResourceNumber(3); }),
            2);
  EXPECT_EQ(::ExtractIconExW(target.c_str(), -1, nullptr, nullptr, 0), 1u);
  EXPECT_EQ(CheckZipOffsets(ReadFile(target)).names, CheckZipOffsets(ReadFile(File())).names);
  EXPECT_EQ(CheckZipOffsets(ReadFile(target)).fault, std::nullopt);
  std::vector<BYTE> block = VersionBlock(target);
  EXPECT_EQ(QueryString(block, L"\\StringFileInfo\\040904b0\\ProductName"), L"Zev Sample");
}

INSTANTIATE_TEST_SUITE_P(ByBothTools, BrandedLauncher, ::testing::Values("linux", "windows"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A copy of the built launcher that claims to be signed: a security directory of 8 bytes
// at its end. Its headers are PE32+ for the 64-bit launcher, PE32 for the 32-bit one.
std::string SignedLauncher() {
  using NtHeaders = std::conditional_t<sizeof(void*) == 8, IMAGE_NT_HEADERS64, IMAGE_NT_HEADERS32>;
  std::string bytes = ReadFile(LauncherBinary());
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  auto* nt = reinterpret_cast<NtHeaders*>(bytes.data() + dos->e_lfanew);
  nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY] = {static_cast<DWORD>(bytes.size()), 8};
  return bytes + std::string(8, '\0');
}

// Signed after branding, the launcher still starts with its own file as the class path: the
// signature went behind the jar, and the loader takes the file as it is.
TEST(SignedLauncherE2E, StartsWithTheExecutableAsItsClassPath) {
  const std::string signed_bytes = ReadFile(kSigned);
  ASSERT_GT(signed_bytes.size(), fs::file_size(ZEV_TEST_BRANDED_BY_LINUX)) << "a signature was appended";
  StandinLaunch launch("zevlaunch.sample.SampleApp", "full", "", "Embedded Jar=Yes");
  fs::copy_file(kSigned, launch.Launcher().Executable(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(launch.Run(L"signed"), 0u);
  const std::string record = launch.Record();
  EXPECT_TRUE(RecordHas(record, "option -Djava.class.path=" + launch.Launcher().Executable().string() + ";")) << record;
  EXPECT_TRUE(RecordHas(record, "argument [signed]\n")) << record;
}

TEST(BrandToolE2E, RefusesBadInputAndLeavesTheTargetAsItWas) {
  const std::string launcher = ReadFile(LauncherBinary());
  struct Case {
    const char* what = "";
    std::string target;
    std::vector<std::wstring> arguments;
    uint32_t exit_code = 1;
  };
  // An argument "@name" names a file of the test's folder.
  const Case cases[] = {
      {.what = "no executable", .target = "plain text", .arguments = {L"--icon", L"@good.ico"}},
      {.what = "a PE file that is no launcher", .target = OtherBitnessLibrary(), .arguments = {L"--icon", L"@good.ico"}},
      {.what = "a broken icon", .target = launcher, .arguments = {L"--icon", L"@broken.ico"}},
      {.what = "a jar that is no zip", .target = launcher, .arguments = {L"--embed-jar", L"@text.jar"}},
      {.what = "a signed file", .target = SignedLauncher(), .arguments = {L"--version", L"ProductName=x"}},
      {.what = "a file signed by osslsigncode", .target = ReadFile(kSigned), .arguments = {L"--code-page", L"utf-8"}},
      {.what = "a signed file, for a jar",
       .target = ReadFile(kSigned),
       .arguments = {L"--embed-jar", kSampleJar.wstring()}},
      {.what = "bytes after the image", .target = launcher + "appended", .arguments = {L"--file-version", L"1.2"}},
      {.what = "a wrong level", .target = launcher, .arguments = {L"--execution-level", L"root"}, .exit_code = 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    WriteFile(folder / "good.ico", EncodeIcon(BrandTestIcon()));
    WriteFile(folder / "broken.ico", EncodeIcon(BrandTestIcon()).substr(0, 60));
    WriteFile(folder / "text.jar", "no archive");
    WriteFile(folder / "app.exe", c.target);
    std::vector<std::wstring> arguments;
    for (const std::wstring& argument : c.arguments) {
      arguments.push_back(argument.starts_with(L"@") ? (folder / argument.substr(1)).wstring() : argument);
    }
    arguments.push_back((folder / "app.exe").wstring());
    EXPECT_EQ(RunBrandTool(arguments), c.exit_code);
    EXPECT_TRUE(ReadFile(folder / "app.exe") == c.target) << "the target changed";
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) ++files;
    EXPECT_EQ(files, 4u) << "nothing left beside the target";
  }
}

}  // namespace
}  // namespace zev::test
