// The 64-bit launcher and its 32-bit pair in one application folder, as they are shipped:
// tool.exe (the 64-bit launcher, "Pair Product=tool32.exe", "Pair Return Code=Yes") and
// tool32.exe (this build's 32-bit launcher, no Pair Product), with the 32-bit stand-in
// runtime as the machine's only Java. The 64-bit launcher hands over; the 32-bit one finds
// the runtime, loads it and runs the program; its exit code comes back through both.
#include <gtest/gtest.h>

#include <sstream>

#include "standin/standin_runtime.h"
#include "support/console_win.h"
#include "support/folder_browser_win.h"
#include "support/process_win.h"
#include "support/registry_fixture_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {
namespace {

static_assert(sizeof(void*) == 4, "the pair's tests belong to the 32-bit build");

const std::wstring kJre = L"Software\\JavaSoft\\JRE";
constexpr int kPathBox = 201, kBrowse = 202;  // in the JRE Not Found dialog

// A launcher still running when its test ends (after a failed check) is ended with it.
struct KilledAtTheEnd {
  const WinProcess& process;
  ~KilledAtTheEnd() {
    if (process.Started() && !process.Wait(0)) process.Kill();
  }
};

// Picks `folder` through the dialog's folder browser. This 32-bit program cannot follow the
// 64-bit launcher's browser step by step, so the folder that arrives in the dialog's path
// box is checked, and the pick repeated a few times when it is not the one asked for.
bool Browse(const WinProcess& process, HWND dialog, const fs::path& folder) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (BrowseFromDialog(process.Handle(), process.Id(), dialog, kBrowse, folder) &&
        _wcsicmp(WindowText(Control(dialog, kPathBox)).c_str(), folder.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The runtime's record without what the program printed.
std::string RuntimeRecord(const fs::path& file) {
  std::string record;
  std::istringstream lines(ReadFile(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("stdout: ", 0) != 0) record += line + "\n";
  }
  return record;
}

class PairedApplication : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kLauncher64)) << kLauncher64 << " is missing: build the win64 preset first";
    fs::copy_file(kLauncher64, Launcher64());
    StageStandinRuntime(runtimes_ / "jre8");
    WriteFile(app_.Folder() / "app.jar", "");
    options_.environment[L"ZEV_STANDIN_RECORD"] = record_.wstring();
    options_.environment[L"APPDATA"] = appdata_.Path().wstring();
  }

  // Both INI files: the same application, the 64-bit one naming its pair relatively.
  void WriteInis(const std::string& main_class, const std::string& application_lines = "") const {
    const std::string common =
        "[Product Information]\r\nProduct Name=Zev Pair\r\nProduct Code=P32\r\n"
        "[Java Runtime Environment]\r\nMain Class=" +
        main_class +
        "\r\nMinimum Version=1.8\r\n[Class Path]\r\nClass Path=\\app.jar\r\n"
        "[Application]\r\n" +
        application_lines;
    WriteFile(app_.Folder() / "tool.ini", common + "Pair Product=tool32.exe\r\nPair Return Code=Yes\r\n");
    app_.WriteIni(common);
  }

  fs::path Launcher64() const { return app_.Folder() / "tool.exe"; }
  fs::path PerUserFile(const std::string& executable) const {
    return appdata_ / "Zev Pair" / "P32" / (executable + ".ini");
  }

  std::string Record() const { return RuntimeRecord(record_); }

  const fs::path kLauncher64 = ZEV_TEST_LAUNCHER64;
  RuntimeRegistryFixture registry_;
  TempDir appdata_;
  BrowsableDir runtimes_;         // the dialog test browses to the runtime
  StagedLauncher app_{"tool32"};  // this build's launcher; the 64-bit one is copied beside it
  const fs::path record_ = appdata_ / "record.txt";
  WinProcessOptions options_;
};

// The runtime is registered in the 32-bit registry view only (this 32-bit test program's
// own view): the 64-bit launcher finds nothing in its own view, finds it in the other one
// and hands over; the 32-bit launcher finds it in its own view and loads it.
TEST_F(PairedApplication, RuntimeRegisteredOnlyFor32BitRunsThroughThePairWithTheUsersArguments) {
  registry_.Register(View::kNative, kJre, L"1.8.0_202", runtimes_ / "jre8");
  WriteInis("zevtest.Arguments");
  const std::wstring arguments = L"plain \"two words\" \u00e4\u00f6\u00fc\u2713\u4f8b \"\"";
  ASSERT_EQ(RunToExit(Launcher64(), arguments, options_, 60000), std::optional<uint32_t>(0u)) << Record();
  const std::string record = Record();
  EXPECT_TRUE(
      RecordHas(record, Lines({"main zevtest/Arguments count=4 thread=main", "argument [plain]", "argument [two words]",
                               "argument [\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x9C\x93\xE4\xBE\x8B]", "argument []"})))
      << record;
  EXPECT_TRUE(RecordHas(record, "option -Djava.class.path=" + (app_.Folder() / "app.jar").string() + " extra=null\n"))
      << record;
  // Nothing is remembered for a registered runtime.
  EXPECT_FALSE(fs::exists(appdata_ / "Zev Pair"));
}

TEST_F(PairedApplication, TheProgramsExitCodeComesBackThroughBothLaunchers) {
  registry_.Register(View::kNative, kJre, L"1.8.0_202", runtimes_ / "jre8");
  WriteInis("zevtest.Exit");
  struct Case {
    const wchar_t* argument = L"";
    uint32_t exit_code = 0;
  };
  const Case cases[] = {{.argument = L"37", .exit_code = 37u},
                        {.argument = L"-5", .exit_code = 0xFFFFFFFBu},
                        {.argument = L"259", .exit_code = 259u}};
  for (const Case& c : cases) {
    fs::remove(record_);
    EXPECT_EQ(RunToExit(Launcher64(), c.argument, options_, 60000), std::optional<uint32_t>(c.exit_code))
        << c.argument << "\n"
        << Record();
    EXPECT_TRUE(RecordHas(Record(), "main zevtest/Exit count=1 thread=main\n")) << Record();
  }
}

// No registered runtime: the 64-bit launcher asks, the user picks the 32-bit runtime, and
// it is remembered for both launchers. The 32-bit launcher takes it from its own per-user
// file, now and at every later start, which needs no dialog.
TEST_F(PairedApplication, RuntimePickedInTheDialogIsRememberedForThePairAndUsedByIt) {
  WriteInis("zevtest.Exit");
  const WinProcess process = StartProcess(Launcher64(), L"41", options_);
  ASSERT_TRUE(process.Started());
  const KilledAtTheEnd guard{process};
  HWND dialog = WaitForWindow(
      process.Handle(), process.Id(),
      [](HWND window) { return ClassName(window) == L"#32770" && Control(window, kBrowse) != nullptr; }, 30000);
  ASSERT_NE(dialog, nullptr) << "no JRE Not Found dialog appeared";
  ASSERT_TRUE(Browse(process, dialog, runtimes_ / "jre8"));
  ASSERT_TRUE(IsControlEnabled(Control(dialog, IDOK))) << "a 32-bit runtime is one the pair can use";
  PressButton(dialog, IDOK);
  ASSERT_TRUE(process.Wait(60000)) << "the launcher did not end";
  EXPECT_EQ(process.ExitCode(), 41u) << Record();

  const std::string folder = (runtimes_ / "jre8").string() + "\\";
  for (const char* launcher : {"tool", "tool32"}) {
    wchar_t value[1024] = {};
    ::GetPrivateProfileStringW(L"Java Runtime Environment", L"JRE Path", L"", value, 1024,
                               PerUserFile(launcher).c_str());
    EXPECT_EQ(fs::path(value).string(), folder) << launcher;
  }
  fs::remove(record_);
  EXPECT_EQ(RunToExit(Launcher64(), L"42", options_, 60000), std::optional<uint32_t>(42u)) << Record();
  EXPECT_TRUE(RecordHas(Record(), "main zevtest/Exit count=1 thread=main\n")) << Record();
}

// The ready-to-ship folder as scripts/run-example leaves it (sample.exe, sample32.exe, their
// INI files from examples/, sample.jar) on a machine whose only Java is a 32-bit Java 8,
// registered where its installer puts it: the shipped settings admit that runtime, and the
// sample runs in it through the pair with its memory capped for a 32-bit VM.
TEST(ShippedFolder, RunsTheSampleInA32BitJava8ThroughThePair) {
  const fs::path launcher64 = ZEV_TEST_LAUNCHER64;
  ASSERT_TRUE(fs::exists(launcher64)) << launcher64 << " is missing: build the win64 preset first";
  RuntimeRegistryFixture registry;
  const TempDir root;
  const fs::path dist = root / "dist";
  const fs::path examples = fs::path(ZEV_TEST_SOURCE_DIR) / ".." / "examples";
  const fs::path built = fs::path(ZEV_TEST_BINARY_DIR) / "examples";
  fs::create_directories(dist);
  fs::copy_file(launcher64, dist / "sample.exe");
  fs::copy_file(LauncherBinary(), dist / "sample32.exe");
  fs::copy_file(examples / "sample.ini", dist / "sample.ini");
  fs::copy_file(built / "sample32.ini", dist / "sample32.ini");
  fs::copy_file(built / "sample.jar", dist / "sample.jar");
  StageStandinRuntime(root / "jre1.8.0_202");
  registry.Register(View::kNative, L"Software\\JavaSoft\\Java Runtime Environment", L"1.8.0_202",
                    root / "jre1.8.0_202");
  WinProcessOptions options;
  options.environment[L"APPDATA"] = (root / "appdata").wstring();
  options.environment[L"ZEV_STANDIN_RECORD"] = (root / "record.txt").wstring();
  ASSERT_EQ(RunToExit(dist / "sample.exe", L"--demo \"Gr\u00fc\u00dfe aus zevlaunch\"", options, 60000),
            std::optional<uint32_t>(0u))
      << ReadFile(root / "record.txt");
  const std::string record = RuntimeRecord(root / "record.txt");
  EXPECT_TRUE(RecordHas(record, Lines({"main zevlaunch/sample/SampleApp count=4 thread=main", "argument [--demo]",
                                       "argument [Gr\xC3\xBC\xC3\x9F"
                                       "e aus zevlaunch]",
                                       "argument [--from-ini]", "argument [two words]"})))
      << record;
  EXPECT_TRUE(RecordHas(record, "option -Dsample.greeting=Hello there extra=null\n")) << record;
  EXPECT_TRUE(RecordHas(record, "option -Djava.class.path=" + (dist / "sample.jar").string() + " extra=null\n"))
      << record;
  const size_t heap = record.find("option -Xmx");
  ASSERT_NE(heap, std::string::npos) << record;
  const long kilobytes = std::stol(record.substr(heap + 11));
  EXPECT_GE(kilobytes, 64 * 1024) << record;
  EXPECT_LE(kilobytes, 1024 * 1024) << "more than a 32-bit VM can reserve\n" << record;
  EXPECT_EQ(record.substr(heap + 11 + std::to_string(kilobytes).size(), 1), "K") << record;
}

// --- single instance across the pair ----------------------------------------------------
// Both INI files turn single instance on; the program is the stand-in's instance/IntForm:
// main waits for the stop file and ends the VM with the number in it, secondaryMain
// answers a number n with n + 100.

class SingleInstancePair : public PairedApplication {
 protected:
  void SetUp() override {
    PairedApplication::SetUp();
    options_.environment[L"ZEV_INSTANCE_STOP"] = (appdata_ / "stop").wstring();
    WriteInis("instance.IntForm", "Single Instance=yes\r\n");
  }
  void TearDown() override {
    WriteFile(appdata_ / "stop", "0");
    if (first_.Started() && !first_.Wait(30000)) first_.Kill();
  }

  bool WaitForRecord(const std::string& line) const {
    for (int i = 0; i < 3000 && !RecordHas(Record(), line + "\n"); ++i) ::Sleep(10);
    return RecordHas(Record(), line + "\n");
  }
  uint32_t StopFirst(const char* code) {
    WriteFile(appdata_ / "stop", code);
    if (!first_.Wait(30000)) first_.Kill();
    return first_.ExitCode();
  }

  WinProcess first_;
};

// The 64-bit launcher hands over and waits for its pair: the 32-bit launcher is the first
// instance, and a later start of the 64-bit launcher (which hands over too) reaches its
// secondaryMain instead of waiting for the application to end.
TEST_F(SingleInstancePair, LaterStartsReachTheProgramRunningInThePair) {
  registry_.Register(View::kNative, kJre, L"1.8.0_202", runtimes_ / "jre8");
  first_ = StartProcess(Launcher64(), L"first", options_);
  ASSERT_TRUE(first_.Started());
  ASSERT_TRUE(WaitForRecord("instance: main [first]")) << Record();
  for (const auto& [argument, answer] : {std::pair{L"7", 107u}, std::pair{L"-5", 95u}}) {
    EXPECT_EQ(RunToExit(Launcher64(), argument, options_, 30000), std::optional<uint32_t>(answer))
        << "the later start did not get the answer\n"
        << Record();
  }
  EXPECT_TRUE(RecordHas(Record(), "instance: secondary [7]\ninstance: returned 107\n")) << Record();
  EXPECT_FALSE(first_.Wait(0)) << "the first start waits for its pair";
  EXPECT_EQ(StopFirst("5"), 5u) << Record();
}

// A later start that comes while the first one still shows the JRE Not Found dialog waits
// for the 64-bit launcher. Once the user picks the 32-bit runtime there, the first start
// hands over and passes the waiting one on: it hands over too and reaches secondaryMain.
TEST_F(SingleInstancePair, LaterStartDuringTheDialogIsPassedOnToThePair) {
  first_ = StartProcess(Launcher64(), L"first", options_);
  ASSERT_TRUE(first_.Started());
  HWND dialog = WaitForWindow(
      first_.Handle(), first_.Id(),
      [](HWND window) { return ClassName(window) == L"#32770" && Control(window, kBrowse) != nullptr; }, 30000);
  ASSERT_NE(dialog, nullptr) << "no JRE Not Found dialog appeared";
  const WinProcess later = StartProcess(Launcher64(), L"7", options_);
  const KilledAtTheEnd guard{later};
  ::Sleep(1000);  // handed its arguments to the first start and waits
  ASSERT_FALSE(later.Wait(0)) << "the later start ended with " << later.ExitCode();
  ASSERT_TRUE(Browse(first_, dialog, runtimes_ / "jre8"));
  PressButton(dialog, IDOK);
  ASSERT_TRUE(later.Wait(60000)) << "the later start was not passed on\n" << Record();
  EXPECT_EQ(later.ExitCode(), 107u) << Record();
  EXPECT_TRUE(RecordHas(Record(), "instance: main [first]\n")) << Record();
  EXPECT_TRUE(RecordHas(Record(), "instance: secondary [7]\n")) << Record();
  EXPECT_EQ(StopFirst("6"), 6u) << Record();
}

// The console pair: the 64-bit console launcher hands over to the 32-bit one with its
// standard handles, so the program reads and writes the caller's pipes, and its exit code
// comes back through both.
TEST_F(PairedApplication, TheConsoleLaunchersHandOverWithTheCallersStreams) {
  fs::copy_file(fs::path(ZEV_TEST_CONSOLE_LAUNCHER64), Launcher64(), fs::copy_options::overwrite_existing);
  fs::copy_file(LauncherBinary().parent_path() / "zevlaunch-console.exe", app_.Executable(),
                fs::copy_options::overwrite_existing);
  registry_.Register(View::kNative, kJre, L"1.8.0_202", runtimes_ / "jre8");
  WriteInis("zevtest.Console");
  const ConsoleRun echo =
      RunWithPipes(Launcher64(), L"echo \"two words\" \u00e4\u2713", "from the caller\r\n", options_);
  ASSERT_FALSE(echo.timed_out);
  EXPECT_EQ(echo.exit_code, 0u) << Record();
  EXPECT_EQ(echo.out, "out [two words] [\xC3\xA4\xE2\x9C\x93]\r\necho [from the caller]\r\n") << Record();
  EXPECT_EQ(echo.err, "err line\r\n");
  EXPECT_TRUE(echo.windows.empty());

  WriteInis("zevtest.Exit");
  const ConsoleRun exit = RunWithPipes(Launcher64(), L"37", "", options_);
  EXPECT_EQ(exit.exit_code, 37u) << Record();
  app_.WriteIni("[Java Runtime Environment]\r\nMinimum Version=1.8\r\n");  // the pair's INI alone lacks the class
  const ConsoleRun failed = RunWithPipes(Launcher64(), L"", "", options_);
  EXPECT_EQ(failed.exit_code, 0xFFFFFFFFu) << "the 32-bit launcher's -1, through the 64-bit one";
  EXPECT_EQ(failed.err, "tool32.exe: Main class was not specified in INI file.\n")
      << "the pair's message, on the caller's pipe";
}

}  // namespace
}  // namespace zev::test
