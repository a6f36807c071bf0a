// The other runtimes against the real registry of the Wine prefix (both views, both roots,
// fixtures written and removed by the tests), folders staged below environment variables of
// this process, runtime folders with release files; and the launcher itself finding the
// stand-in runtime through JAVA_HOME, or showing the dialog when the search is turned off.
#include <gtest/gtest.h>

#include "runtime/discovery.h"
#include "runtime/other_runtimes.h"
#include "standin/standin_runtime.h"
#include "support/discovery_recorder.h"
#include "support/images.h"
#include "support/launcher_settings.h"
#include "support/process_win.h"
#include "support/registry_fixture_win.h"
#include "support/runtime_folders.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {
namespace {

constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// Every place the search looks at is the test's own: the variables point into its folder
// and the registry holds only its fixtures.
class OtherRuntimesWin : public testing::Test {
 protected:
  std::optional<InstalledRuntime> Find(const RuntimeKeys& keys = {}) {
    return FindOtherRuntime(SettingsFromKeys(keys));
  }
  // A runtime folder with a stand-in JVM library and a release file.
  fs::path Stage(const fs::path& folder, const std::string& version, bool thirty_two_bit = false,
                 const std::string& implementor = "") {
    ReleasedRuntime runtime{.release = ReleaseText(version, implementor)};
    if (thirty_two_bit) runtime.runtime.library_bytes = OtherBitnessLibrary();
    StageReleasedRuntime(folder, runtime);
    return folder;
  }
  std::u16string Folder(const fs::path& folder) const { return FolderText(folder); }

  TempDir temp_;
  RuntimeRegistryFixture registry_;
  ScopedEnvironmentVariable java_home_{u"JAVA_HOME", std::nullopt};
  ScopedEnvironmentVariable path_{u"Path", u"C:\\windows\\system32;C:\\windows"};
  ScopedEnvironmentVariable program_files_{u"ProgramFiles", PathText(temp_ / "pf")};
  // The folder of the other bitness's programs: "pf86" stands for it (a 32-bit launcher finds
  // the 64-bit one through ProgramW6432).
  ScopedEnvironmentVariable program_files_x86_{sizeof(void*) == 8 ? u"ProgramFiles(x86)" : u"ProgramW6432",
                                               PathText(temp_ / "pf86")};
  ScopedEnvironmentVariable local_app_data_{u"LOCALAPPDATA", PathText(temp_ / "local")};
  ScopedEnvironmentVariable user_profile_{u"USERPROFILE", PathText(temp_ / "user")};
};

struct FormCase {
  const char* name{};
  HKEY root = HKEY_LOCAL_MACHINE;
  std::wstring key{};    // the registration's key, below the root
  std::wstring value{};  // the value naming the folder
};

class RegistrationForms : public OtherRuntimesWin, public testing::WithParamInterface<FormCase> {};

TEST_P(RegistrationForms, NameTheirRuntime) {
  const FormCase& c = GetParam();
  const fs::path runtime = Stage(temp_ / "jdk-17", "17.0.10");
  // The installers write the folder with a separator at its end.
  registry_.SetValue(c.root, View::kNative, c.key, c.value, REG_SZ, TextBytes(runtime.wstring() + L"\\"));
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(runtime)));
  EXPECT_FALSE(found->hand_over);
}

INSTANTIATE_TEST_SUITE_P(
    E2E, RegistrationForms,
    testing::Values(
        FormCase{"TemurinJdk", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Eclipse Adoptium\\JDK\\17.0.10.7\\hotspot\\MSI",
                 L"Path"},
        FormCase{"TemurinJre", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Eclipse Adoptium\\JRE\\17.0.10.7\\hotspot\\MSI",
                 L"Path"},
        FormCase{"AdoptOpenJdkHotspot", HKEY_LOCAL_MACHINE, L"SOFTWARE\\AdoptOpenJDK\\JDK\\11.0.9.101\\hotspot\\MSI",
                 L"Path"},
        FormCase{"AdoptOpenJdkOpenJ9", HKEY_LOCAL_MACHINE, L"SOFTWARE\\AdoptOpenJDK\\JDK\\11.0.9.11\\openj9\\MSI",
                 L"Path"},
        FormCase{"AdoptOpenJreOpenJ9", HKEY_LOCAL_MACHINE, L"SOFTWARE\\AdoptOpenJDK\\JRE\\8.0.275.1\\openj9\\MSI",
                 L"Path"},
        FormCase{"MicrosoftJdk", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\JDK\\17.0.10.7\\hotspot\\MSI", L"Path"},
        FormCase{"Zulu", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Azul Systems\\Zulu\\zulu-17", L"InstallationPath"},
        FormCase{"TemurinPerUser", HKEY_CURRENT_USER, L"SOFTWARE\\Eclipse Adoptium\\JDK\\21.0.2.13\\hotspot\\MSI",
                 L"Path"},
        FormCase{"MicrosoftPerUser", HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\JDK\\21.0.2.13\\hotspot\\MSI", L"Path"},
        FormCase{"ZuluPerUser", HKEY_CURRENT_USER, L"SOFTWARE\\Azul Systems\\Zulu\\zulu-21", L"InstallationPath"}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(OtherRuntimesWin, BadRegistryValuesAreSkipped) {
  // Every bad value names a higher runtime than the good one, so any of them taken would win.
  const fs::path good = Stage(temp_ / "good", "11.0.22");
  const fs::path better = Stage(temp_ / "better", "21.0.2");
  const std::wstring key = L"SOFTWARE\\Eclipse Adoptium\\JDK\\";
  auto set = [&](const std::wstring& version, DWORD type, const std::vector<BYTE>& data) {
    registry_.SetValue(HKEY_LOCAL_MACHINE, View::kNative, key + version + L"\\hotspot\\MSI", L"Path", type, data);
  };
  set(L"11", REG_SZ, TextBytes(good.wstring()));
  set(L"20", REG_DWORD, {1, 0, 0, 0});
  set(L"21", REG_BINARY, TextBytes(better.wstring()));
  set(L"22", REG_SZ, TextBytes(std::wstring(40000, L'x')));
  set(L"23", REG_SZ, {});
  set(L"24", REG_MULTI_SZ, TextBytes(better.wstring() + L'\0'));
  set(L"25", REG_SZ, TextBytes(better.wstring() + L"\\..\\missing"));
  registry_.SetValue(HKEY_LOCAL_MACHINE, View::kNative, key + L"26\\openj9", L"Path", REG_SZ,
                     TextBytes(better.wstring()));
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(good)));

  // Unterminated and expandable values are read whole.
  ScopedEnvironmentVariable base(u"ZEV_TEST_RUNTIME_BASE", PathText(temp_.Path()));
  set(L"27", REG_EXPAND_SZ, TextBytes(L"%ZEV_TEST_RUNTIME_BASE%\\better"));
  EXPECT_EQ(U8(Find()->folder), U8(Folder(better)));
  RuntimeRegistryFixture::RemoveAll();
  set(L"28", REG_SZ, TextBytes(better.wstring(), false));
  EXPECT_EQ(U8(Find()->folder), U8(Folder(better)));
}

TEST_F(OtherRuntimesWin, ThirtyTwoBitPlacesServeOnlyAPairProduct) {
  const fs::path x86 = Stage(temp_ / "pf86" / "Eclipse Adoptium" / "jdk-8.0.392.8-hotspot", "1.8.0_392", true);
  const fs::path registered = Stage(temp_ / "x86reg", "11.0.22", true);
  registry_.SetValue(HKEY_LOCAL_MACHINE, View::kOtherBitness,
                     L"SOFTWARE\\Eclipse Adoptium\\JRE\\11.0.22.7\\hotspot\\MSI", L"Path", REG_SZ,
                     TextBytes(registered.wstring()));
  // A 64-bit runtime placed among the 32-bit ones is none of them.
  Stage(temp_ / "pf86" / "Java" / "jdk-21-x64", "21.0.2");
  EXPECT_FALSE(Find());
  auto found = Find({.pair_product = "tool32.exe"});
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(registered)));
  EXPECT_TRUE(found->hand_over);
  // A 64-bit runtime anywhere among the native places wins over both.
  const fs::path x64 = Stage(temp_ / "pf" / "Java" / "jdk-1.7", "1.7.0_80");
  found = Find({.pair_product = "tool32.exe"});
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(x64)));
  EXPECT_FALSE(found->hand_over);
  fs::remove_all(x64);
  RuntimeRegistryFixture::RemoveAll();
  found = Find({.pair_product = "tool32.exe"});
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(x86)));
  EXPECT_TRUE(found->hand_over);
}

TEST_F(OtherRuntimesWin, JavaHome) {
  const fs::path jdk = Stage(temp_ / "jdk-21", "21.0.2");
  const fs::path x86 = Stage(temp_ / "jre-x86", "1.8.0_392", true);
  WriteFile(temp_ / "a-file", "not a folder");
  fs::create_directories(temp_ / "empty");
  WriteFile(temp_ / "garbage" / "release", std::string("\x01\x02JAVA_VERSION=\"abc\"\n", 21));
  StageRuntime(temp_ / "garbage", {true, {"server"}});
  struct Case {
    std::u16string value;
    std::string pair_product;
    std::optional<fs::path> expected;
    bool hand_over = false;
  };
  const Case cases[] = {
      {PathText(jdk), "", jdk},
      {PathText(jdk) + u"\\", "", jdk},
      {u"\"" + PathText(jdk) + u"\\\"", "", jdk},
      {u"  " + PathText(jdk) + u"\\\\ ", "", jdk},
      {PathText(temp_ / "a-file"), "", std::nullopt},
      {PathText(temp_ / "empty"), "", std::nullopt},
      {PathText(temp_ / "garbage"), "", std::nullopt},
      {PathText(x86), "", std::nullopt},
      {PathText(x86), "tool32.exe", x86, true},
      {u"\"\"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedEnvironmentVariable java_home(u"JAVA_HOME", c.value);
    const auto found = Find({.pair_product = c.pair_product});
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << U8(c.value);
    if (!found) continue;
    EXPECT_EQ(U8(found->folder), U8(Folder(*c.expected))) << U8(c.value);
    EXPECT_EQ(found->hand_over, c.hand_over) << U8(c.value);
  }
}

TEST_F(OtherRuntimesWin, FoldersOneLevelBelowTheUsualPlaces) {
  struct Case {
    fs::path folder;  // below the test folder
  };
  const Case cases[] = {
      {"pf/Java/jdk-17.0.10"},
      {"pf/Eclipse Adoptium/jdk-17.0.10.7-hotspot"},
      {"pf/AdoptOpenJDK/jdk-11.0.9.101-hotspot"},
      {"pf/Zulu/zulu-17"},
      {"pf/Microsoft/jdk-17.0.10.7-hotspot"},
      {"pf/Amazon Corretto/jdk17.0.10_7"},
      {"pf/BellSoft/LibericaJDK-17"},
      {"pf/Semeru/jdk-17.0.10+7-openj9"},
      {"local/Programs/Eclipse Adoptium/jdk-21.0.2.13-hotspot"},
      {"user/.jdks/corretto-17.0.10"},
      {"user/scoop/apps/temurin17-jdk/current"},
  };
  for (const Case& c : cases) {
    const fs::path folder = (temp_ / c.folder).make_preferred();
    Stage(folder, "17.0.10");
    const auto found = Find();
    ASSERT_TRUE(found) << c.folder;
    EXPECT_EQ(U8(found->folder), U8(Folder(folder))) << c.folder;
    fs::remove_all(folder);
  }
}

TEST_F(OtherRuntimesWin, JavaOnPathAndTheJreOfAJavaEightJdk) {
  ReleasedRuntime jdk8{.release = ReleaseText("1.8.0_392"), .jdk = true, .runtime = {false, {}}};
  StageReleasedRuntime(temp_ / "jdk8", jdk8);
  StageRuntime(temp_ / "jdk8" / "jre", {true, {"server"}});
  WriteFile(temp_ / "jdk8" / "bin" / "java.exe", "");
  ScopedEnvironmentVariable path(u"Path", u"C:\\windows\\system32;\"" + PathText(temp_ / "jdk8" / "bin") + u"\";");
  test::DiscoveryRecorder notes;
  const auto found = Find();
  ASSERT_TRUE(found);
  // The folder comes from the resolved path of java.exe, which may be written otherwise.
  EXPECT_EQ(FolderIdentity(found->folder), FolderIdentity(Folder(temp_ / "jdk8" / "jre")));
  ASSERT_FALSE(notes.candidates.empty());
  EXPECT_EQ(notes.candidates.back().source, u"java.exe on Path");
  EXPECT_EQ(notes.candidates.back().kind, RuntimeKind::kJdk);
}

TEST_F(OtherRuntimesWin, ImplementorIbmMakesAnIbmRuntime) {
  const fs::path semeru =
      Stage(temp_ / "pf" / "Semeru" / "jdk-17-openj9", "17.0.10", false, "International Business Machines Corporation");
  EXPECT_FALSE(Find());
  EXPECT_FALSE(Find({.vm_provider = "jrockit"}));
  const auto found = Find({.vm_provider = "ibm"});
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(semeru)));
}

// 1000 folders below %ProgramFiles%\Java and 10000 below %USERPROFILE%\.jdks, one of them a
// link to .jdks itself (made by the build: tests/fixtures/crowded_places.cmake).
TEST_F(OtherRuntimesWin, CrowdedPlacesAndALinkLoop) {
  const fs::path crowded = ZEV_TEST_CROWDED_PLACES;
  ASSERT_TRUE(fs::exists(crowded / "user" / ".jdks" / "x9999"));
  ScopedEnvironmentVariable program_files(u"ProgramFiles", PathText(crowded / "pf"));
  ScopedEnvironmentVariable user_profile(u"USERPROFILE", PathText(crowded / "user"));
  const fs::path jdk = Stage(temp_ / "local" / "Programs" / "Eclipse Adoptium" / "jdk-17", "17.0.10");
  test::DiscoveryRecorder notes;
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(jdk)));
  // Every entry was looked at: none had a version.
  EXPECT_EQ(notes.candidates.size(), 1000u + 10000u + 1u + 1u);
}

// Nothing the installed-runtime search would choose changes: a JavaSoft registration that
// qualifies wins, however new an other runtime is, and the other runtimes are not even looked at.
TEST_F(OtherRuntimesWin, QualifyingJavaSoftRegistrationWinsOverAHigherOtherRuntime) {
  const fs::path registered = Stage(temp_ / "jdk11", "11.0.22");
  const fs::path other = Stage(temp_ / "jdk21", "21.0.2");
  registry_.Register(View::kNative, L"Software\\JavaSoft\\JDK", L"11", registered);
  ScopedEnvironmentVariable java_home(u"JAVA_HOME", PathText(other));
  const LaunchContext context = LaunchContextOf(PathText(temp_ / "app" / "tool.exe"));
  RuntimeSources sources = StandardRuntimeSources(context);
  sources.ask_user = nullptr;
  test::DiscoveryRecorder notes;
  RuntimeChoice choice;
  ASSERT_TRUE(DiscoverRuntimeFrom(SettingsFromKeys({}), sources, choice));
  EXPECT_EQ(U8(choice.jvm_library_path), U8(PathText(JvmLibraryOf(registered, "server"))));
  for (const SourceNote& source : notes.sources) EXPECT_NE(source.step, DiscoveryStep::kOtherRuntimes);
  // Without the registration the other runtime is found.
  RuntimeRegistryFixture::RemoveAll();
  ASSERT_TRUE(DiscoverRuntimeFrom(SettingsFromKeys({}), sources, choice));
  EXPECT_EQ(U8(choice.jvm_library_path), U8(PathText(JvmLibraryOf(other, "server"))));
  EXPECT_FALSE(choice.chosen_by_user);
}

// The launcher started as a user starts it: the stand-in runtime known only through
// JAVA_HOME runs the program, and with "Search Other Runtimes=no" the dialog appears instead.
class OtherRuntimesLaunch : public OtherRuntimesWin {
 protected:
  void SetUp() override {
    StageStandinRuntime(temp_ / "standin");
    WriteFile(temp_ / "standin" / "release", ReleaseText("17.0.10"));
    WriteFile(launcher_.Folder() / "app.jar", "");
    options_.environment[L"JAVA_HOME"] = (temp_ / "standin").wstring() + L"\\";
    options_.environment[L"ZEV_STANDIN_RECORD"] = (temp_ / "record.txt").wstring();
    options_.environment[L"APPDATA"] = (temp_ / "appdata").wstring();
  }
  void WriteIni(const std::string& runtime_lines) {
    launcher_.WriteIni("[Java Runtime Environment]\nMain Class=zevtest.Hello\n" + runtime_lines +
                       "\n[Class Path]\nClass Path=\\app.jar\n");
  }
  StagedLauncher launcher_{"tool"};
  WinProcessOptions options_;
};

TEST_F(OtherRuntimesLaunch, RuntimeOfJavaHomeRunsTheProgram) {
  WriteIni("");
  EXPECT_EQ(RunToExit(launcher_.Executable(), L"", options_), 0u);
  EXPECT_NE(ReadFile(temp_ / "record.txt").find("JNI_CreateJavaVM"), std::string::npos);
}

TEST_F(OtherRuntimesLaunch, TurnedOffTheDialogAppears) {
  WriteIni("Search Other Runtimes=no");
  WinProcess process = StartProcess(launcher_.Executable(), L"", options_);
  ASSERT_TRUE(process.Started());
  HWND dialog = WaitForWindow(
      process.Handle(), process.Id(), [](HWND window) { return ClassName(window) == L"#32770"; }, 30000);
  ASSERT_NE(dialog, nullptr) << "no JRE Not Found dialog appeared";
  PressButton(dialog, IDCANCEL);
  ASSERT_TRUE(process.Wait(30000));
  EXPECT_EQ(process.ExitCode(), kMinusOne);
  EXPECT_EQ(ReadFile(temp_ / "record.txt"), "");
}

}  // namespace
}  // namespace zev::test
