// The console launcher, zevlaunch-console.exe, used as a command-line user uses it: started
// in a console this test program owns, with pipes for its standard streams, and alone in a
// console of its own as a double-click starts it. Its messages go to standard error instead
// of boxes, the program's streams are the console's or the caller's, console control events
// reach the runtime, and the exit code is the GUI launcher's.
//
// Wine 8 implements the console objects these tests use (AllocConsole, AttachConsole,
// GetConsoleProcessList, ReadConsoleOutputCharacterW, WriteConsoleInputW) and delivers
// Ctrl+C through GenerateConsoleCtrlEvent, but it refuses CTRL_BREAK_EVENT there (error 6).
// Ctrl+Break and the console's closing are therefore delivered the way Windows itself
// delivers every control event: a thread started in the process at kernel32's CtrlRoutine,
// which runs the process's handler chain.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "jvm_launch_win.h"
#include "runtime/jre_not_found_dialog.h"
#include "support/console_win.h"
#include "support/instance_app.h"

namespace zev::test {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

fs::path ConsoleLauncherBinary() { return LauncherBinary().parent_path() / "zevlaunch-console.exe"; }

// A console application "tool.exe" on the stand-in runtime.
class ConsoleApp : public StandinLaunch {
 public:
  explicit ConsoleApp(const std::string& main_class, const std::string& variant = "full")
      : StandinLaunch(main_class, variant) {
    fs::copy_file(ConsoleLauncherBinary(), Launcher().Executable(), fs::copy_options::overwrite_existing);
  }

  // Writes the INI anew: `ini` with every "@RUNTIME@" replaced by the stand-in's folder.
  void WriteIni(std::string ini) const {
    const std::string runtime = Runtime().string() + "\\";
    for (size_t at; (at = ini.find("@RUNTIME@")) != std::string::npos;) ini.replace(at, 9, runtime);
    Launcher().WriteIni("\xEF\xBB\xBF" + ini);
    WriteFile(Launcher().Folder() / "app.jar", "");
  }

  // Started with this console's input and screen as its three standard handles.
  WinProcess StartIn(const TestConsole& console, const std::wstring& arguments = L"") {
    WinProcessOptions options = Options();
    options.standard_handles = std::array<HANDLE, 3>{console.Input(), console.Output(), console.Output()};
    return StartProcess(Launcher().Executable(), arguments, options);
  }
  ConsoleRun RunIn(const TestConsole& console, const std::wstring& arguments = L"") {
    WinProcess process = StartIn(console, arguments);
    return FinishConsoleRun(process, 30s);
  }
  ConsoleRun RunWithPipes(const std::wstring& arguments = L"", const std::string& input = "") {
    return zev::test::RunWithPipes(Launcher().Executable(), arguments, input, Options(), 30s);
  }
};

// Every failure the GUI launcher shows in a box, now on standard error: as the launcher's own
// message (after "tool.exe: ") or as the runtime's own report. The exit codes are the GUI
// launcher's.
struct FailureCase {
  const char* name = "";
  const char* ini = "";                 // with @RUNTIME@ for the stand-in's folder
  std::vector<std::string> expected{};  // each on standard error
  uint32_t exit_code = 0;
  bool own_message = true;  // the launcher wrote it ("tool.exe: " first)
};

std::vector<FailureCase> Failures() {
  const std::string download_page = U8(kJavaDownloadPage);
  return {
      {.name = "no main class",
       .ini = "[Java Runtime Environment]\nJRE Path=@RUNTIME@\n[Class Path]\nClass Path=\\app.jar\n",
       .expected = {"tool.exe: Main class was not specified in INI file.\n"},
       .exit_code = kMinusOne},
      {.name = "no class path (the program runs all the same)",
       .ini = "[Java Runtime Environment]\nMain Class=zevtest.Hello\nJRE Path=@RUNTIME@\n",
       .expected = {"tool.exe: Java Class Path was not specified in INI file.\n", "Hello\n"},
       .exit_code = 0},
      {.name = "the VM cannot be created: its own words, then 203",
       .ini = "[Java Runtime Environment]\nMain Class=zevtest.Hello\nJRE Path=@RUNTIME@\n"
              "Virtual Machine Parameters=-Xbogus\n[Class Path]\nClass Path=\\app.jar\n",
       .expected = {"Unrecognized option: -Xbogus\nError occurred during initialization of VM\n",
                    "tool.exe: JNI exception: failed to create the Java VM\nReason: unknown.\n"},
       .exit_code = kMinusOne},
      {.name = "no runtime: the dialog's text and the download page",
       .ini = "[Java Runtime Environment]\nMain Class=zevtest.Hello\nMinimum Version=99\nSearch Other Runtimes=No\n"
              "[Class Path]\nClass Path=\\app.jar\n",
       .expected = {"tool.exe: The Java Runtime Environment (JRE) was not found. Please  download and install a JRE "
                    "(minimum version 99.0) from:\n" +
                    download_page + "\n"},
       .exit_code = kMinusOne},
      {.name = "Failure Check: the trace instead of the dialog, then as after Stop",
       .ini = "[Java Runtime Environment]\nMain Class=zevtest.Throw\nJRE Path=@RUNTIME@\n[Class Path]\nClass "
              "Path=\\app.jar\n[Application]\nFailure Check=Yes\n",
       // (A console keeps a wide character such as the trace's last one in two cells.)
       .expected = {"about to throw\n",
                    "tool.exe: java.lang.IllegalStateException: Fehler \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93"},
       .exit_code = kMinusOne},
      {.name = "a missing class: the runtime's own report",
       .ini = "[Java Runtime Environment]\nMain Class=zevtest.Missing\nJRE Path=@RUNTIME@\n[Class Path]\nClass "
              "Path=\\app.jar\n",
       .expected = {"Error: Could not find or load main class zevtest.Missing\n"},
       .exit_code = 1,
       .own_message = false},
  };
}

// Pipe output with the Windows line ends made plain.
std::string Plain(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST(ConsoleLauncher, FailuresGoToStandardErrorWithoutAWindowAndEndAsTheGuiLaunchersDo) {
  for (const FailureCase& c : Failures()) {
    SCOPED_TRACE(c.name);
    ConsoleApp app("zevtest.Hello");
    app.WriteIni(c.ini);
    const ConsoleRun piped = app.RunWithPipes();
    ASSERT_FALSE(piped.timed_out);
    EXPECT_EQ(piped.exit_code, c.exit_code);
    EXPECT_TRUE(piped.windows.empty()) << U8(
        std::u16string(piped.windows.front().begin(), piped.windows.front().end()));
    const std::string both = Plain(piped.err) + Plain(piped.out);
    for (const std::string& text : c.expected)
      EXPECT_NE(both.find(text), std::string::npos) << text << "\nin:\n" << both;
    if (!c.own_message) {
      EXPECT_EQ(piped.err.find("tool.exe: "), std::string::npos) << piped.err;
    }

    TestConsole console;
    ASSERT_TRUE(console.Ready());
    const ConsoleRun shown = app.RunIn(console);
    ASSERT_FALSE(shown.timed_out);
    EXPECT_EQ(shown.exit_code, c.exit_code);
    EXPECT_TRUE(shown.windows.empty());
    const std::string screen = console.Screen();
    for (const std::string& text : c.expected)
      EXPECT_NE(screen.find(text), std::string::npos) << text << "\non:\n" << screen;
  }
}

// A message of the launcher's own keeps every character: UTF-8 on a pipe, wide text on a
// console, whatever the console's code page lacks.
TEST(ConsoleLauncher, AMessageKeepsEveryCharacterOnAPipeAndOnAConsole) {
  // Without the runtime's launcher helper the launcher looks the class up itself (215).
  ConsoleApp app(
      "zevtest.Gr\xC3\xBC\xC3\x9F"
      "e\xE2\x9C\x93",
      "no_boot_finder");
  const std::string message = "tool.exe: Could not find the main class zevtest";
  const std::string name =
      "Gr\xC3\xBC\xC3\x9F"
      "e\xE2\x9C\x93";
  const ConsoleRun piped = app.RunWithPipes();
  EXPECT_EQ(piped.exit_code, kMinusOne);
  const size_t at = piped.err.find(message);
  ASSERT_NE(at, std::string::npos) << piped.err;
  EXPECT_EQ(piped.err.find(name, at), at + message.size() + 1) << piped.err;

  TestConsole console;
  ASSERT_TRUE(console.Ready());
  ASSERT_TRUE(::SetConsoleOutputCP(850));
  EXPECT_EQ(app.RunIn(console).exit_code, kMinusOne);
  const std::string screen = console.Screen();
  EXPECT_NE(screen.find(message), std::string::npos) << screen;
  EXPECT_NE(screen.find(name + ".\n"), std::string::npos) << screen;
}

// The program's streams are the caller's: output and error apart, a line read from its
// input, arguments that no code page has reaching main intact.
TEST(ConsoleLauncher, TheProgramUsesTheCallersStreams) {
  ConsoleApp app("zevtest.Console");
  const std::wstring arguments = L"echo \"two words\" \u00e4\u00f6\u00fc \u2713\u4f8b";
  const ConsoleRun piped = app.RunWithPipes(arguments, "a typed line\r\n");
  ASSERT_FALSE(piped.timed_out);
  EXPECT_EQ(piped.exit_code, 0u);
  EXPECT_EQ(Plain(piped.out),
            "out [two words] [\xC3\xA4\xC3\xB6\xC3\xBC] [\xE2\x9C\x93\xE4\xBE\x8B]\necho [a typed line]\n");
  EXPECT_EQ(Plain(piped.err), "err line\n");
  EXPECT_TRUE(piped.windows.empty());
}

// On a console the runtime writes in the console's output code page, as the VM does: what
// the code page has shows as it is, the rest as '?', exactly as through the java command.
// A line typed in the console reaches System.in.
TEST(ConsoleLauncher, OnAConsoleTheProgramWritesInItsCodePageAndReadsWhatIsTyped) {
  TestConsole console;
  ASSERT_TRUE(console.Ready());
  ASSERT_TRUE(::SetConsoleOutputCP(850));
  ASSERT_TRUE(::SetConsoleCP(850));
  ConsoleApp app("zevtest.Console");
  WinProcess process = app.StartIn(console, L"echo \u00e4\u00f6\u00fc \u2713");
  ASSERT_TRUE(console.WaitForScreen("err line", 20s)) << console.Screen();
  console.Type(u"typed \u00e4\r");
  const ConsoleRun run = FinishConsoleRun(process, 30s);
  EXPECT_EQ(run.exit_code, 0u);
  const std::string screen = console.Screen();
  EXPECT_NE(screen.find("out [\xC3\xA4\xC3\xB6\xC3\xBC] [?]\nerr line\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("echo [typed \xC3\xA4]"), std::string::npos) << screen;
  EXPECT_TRUE(RecordHas(app.Record(), "read [typed \xC3\xA4]")) << app.Record();
}

// --- console control events ------------------------------------------------------------------

// Delivers a console control event to the process as Windows does: Ctrl+C to every process
// of the console (a process group cannot be given Ctrl+C), the others by a thread at
// kernel32's CtrlRoutine in the process, which Wine 8 also needs for Ctrl+Break.
bool SendConsoleEvent(const WinProcess& process, DWORD event) {
  if (event == CTRL_C_EVENT) return ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  if (event == CTRL_BREAK_EVENT && ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) return true;
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  if (routine == nullptr) return false;
  HANDLE thread = ::CreateRemoteThread(process.Handle(), nullptr, 0, routine,
                                       reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
  if (thread == nullptr) return false;
  ::CloseHandle(thread);
  return true;
}

// The program waits in the test's console, its shutdown hook registered, when a test begins.
class ControlEvents : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_.Ready());
    process_ = app_.StartIn(console_, L"wait");
    ASSERT_TRUE(console_.WaitForScreen("ready", 20s)) << console_.Screen();
  }
  // A program a failed check left waiting goes with its test.
  void TearDown() override {
    if (process_.Started() && !process_.Wait(0)) process_.Kill();
  }

  TestConsole console_;
  ConsoleApp app_{"zevtest.Console"};
  WinProcess process_;
};

TEST_F(ControlEvents, CtrlCRunsTheShutdownHooksAndEndsWith130) {
  ASSERT_TRUE(SendConsoleEvent(process_, CTRL_C_EVENT));
  const ConsoleRun run = FinishConsoleRun(process_, 20s);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 130u);
  EXPECT_NE(console_.Screen().find("ready\nshutdown hook"), std::string::npos) << console_.Screen();
  EXPECT_TRUE(RecordHas(app_.Record(), "console control 0\nshutdown hook\n")) << app_.Record();
}

TEST_F(ControlEvents, CtrlBreakPrintsTheThreadDumpAndTheProgramGoesOn) {
  ASSERT_TRUE(SendConsoleEvent(process_, CTRL_BREAK_EVENT));
  EXPECT_TRUE(console_.WaitForScreen("Full thread dump", 20s)) << console_.Screen();
  EXPECT_FALSE(process_.Wait(500)) << "the program ended on Ctrl+Break";
  ASSERT_TRUE(SendConsoleEvent(process_, CTRL_C_EVENT));
  EXPECT_EQ(FinishConsoleRun(process_, 20s).exit_code, 130u);
}

TEST_F(ControlEvents, ClosingTheConsoleRunsTheShutdownHooks) {
  ASSERT_TRUE(SendConsoleEvent(process_, CTRL_CLOSE_EVENT));
  EXPECT_EQ(FinishConsoleRun(process_, 20s).exit_code, 143u);
  EXPECT_TRUE(RecordHas(app_.Record(), "console control 2\nshutdown hook\n")) << app_.Record();
}

// --- the double-click pause ------------------------------------------------------------------

// A launcher started in a console of its own, with ZEVLAUNCH_TRACE, so a test can see it
// decide.
struct AloneInConsole {
  WinProcess process;
  fs::path trace;
};

AloneInConsole StartAlone(ConsoleApp& app, std::optional<std::array<HANDLE, 3>> handles = std::nullopt) {
  WinProcessOptions options = app.Options();
  const fs::path trace = app.Launcher().Root() / "trace.txt";
  options.environment[L"ZEVLAUNCH_TRACE"] = trace.wstring();
  options.creation_flags = CREATE_NEW_CONSOLE;
  options.standard_handles = handles;
  return {StartProcess(app.Launcher().Executable(), L"", options), trace};
}

bool WaitForText(const fs::path& file, const std::string& text, std::chrono::milliseconds wait) {
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  while (ReadFile(file).find(text) == std::string::npos) {
    if (::GetTickCount64() > deadline) return false;
    ::Sleep(20);
  }
  return true;
}

constexpr const char* kWaitsForAKey = "console: alone in its console after a message, waiting for a key";

TEST(ConsoleLauncher, AloneInANewConsoleAFailingLauncherWaitsForAKey) {
  ConsoleApp app("zevtest.Hello");
  app.WriteIni("[Java Runtime Environment]\nJRE Path=@RUNTIME@\n");
  AloneInConsole alone = StartAlone(app);
  ASSERT_TRUE(alone.process.Started());
  ASSERT_TRUE(WaitForText(alone.trace, kWaitsForAKey, 20s)) << ReadFile(alone.trace);
  EXPECT_FALSE(alone.process.Wait(300)) << "it ended without waiting";
  // Into the launcher's console only now: it counted its console's processes already.
  ::FreeConsole();
  ASSERT_TRUE(::AttachConsole(alone.process.Id()));
  const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE keys = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(ConsoleScreen(screen).find("tool.exe: Main class was not specified in INI file.\n"
                                       "Press any key to close this window."),
            std::string::npos)
      << ConsoleScreen(screen);
  EXPECT_TRUE(TypeInto(keys, u"x"));
  const ConsoleRun run = FinishConsoleRun(alone.process, 20s);
  ::CloseHandle(screen);
  ::CloseHandle(keys);
  ::FreeConsole();
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, kMinusOne);
}

// Never where someone else reads the message: a console other programs share, redirected
// streams, or a start without a message of its own.
TEST(ConsoleLauncher, ItNeverWaitsInASharedConsoleWithRedirectedStreamsOrWithoutAMessage) {
  const char* failing = "[Java Runtime Environment]\nJRE Path=@RUNTIME@\n";
  {
    SCOPED_TRACE("alone, its standard streams redirected");
    ConsoleApp app("zevtest.Hello");
    app.WriteIni(failing);
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(::CreatePipe(&read_end, &write_end, &inheritable, 1 << 16));
    AloneInConsole alone = StartAlone(app, std::array<HANDLE, 3>{read_end, write_end, write_end});
    const ConsoleRun run = FinishConsoleRun(alone.process, 20s);
    ::CloseHandle(write_end);
    char text[512] = {};
    DWORD read = 0;
    ::ReadFile(read_end, text, sizeof text - 1, &read, nullptr);
    ::CloseHandle(read_end);
    EXPECT_EQ(run.exit_code, kMinusOne);
    EXPECT_NE(std::string(text).find("Main class was not specified"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(alone.trace).find(kWaitsForAKey), std::string::npos);
  }
  {
    SCOPED_TRACE("in the test's console, shared with this program");
    ConsoleApp app("zevtest.Hello");
    app.WriteIni(failing);
    TestConsole console;
    ASSERT_TRUE(console.Ready());
    const ConsoleRun run = app.RunIn(console);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, kMinusOne);
    EXPECT_EQ(console.Screen().find("Press any key"), std::string::npos) << console.Screen();
  }
  {
    SCOPED_TRACE("alone, a start without a message");
    ConsoleApp app("zevtest.Hello");
    AloneInConsole alone = StartAlone(app);
    const ConsoleRun run = FinishConsoleRun(alone.process, 20s);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0u);
  }
}

// A later start of a single-instance console tool writes nothing of its own: it hands its
// arguments over and ends with the first instance's answer.
TEST(ConsoleLauncher, ALaterInstancePrintsNothingAndEndsWithTheAnswer) {
  InstanceApp app("instance.IntForm");
  fs::copy_file(ConsoleLauncherBinary(), app.Launcher().Executable(), fs::copy_options::overwrite_existing);
  app.StartFirst();
  WinProcessOptions options;
  const auto wide = [](const std::string& utf8) {
    const std::u16string text = U16(utf8);
    return std::wstring(text.begin(), text.end());
  };
  for (const auto& [name, value] : app.Java().Defaults().environment) {
    options.environment[wide(name)] = value ? std::optional<std::wstring>(wide(*value)) : std::nullopt;
  }
  options.environment[L"APPDATA"] = (app.Launcher().Root() / "user-settings").wstring();
  const ConsoleRun later = RunWithPipes(app.Launcher().Executable(), L"7", "", options, 30s);
  EXPECT_EQ(later.exit_code, 107u) << app.Record();
  EXPECT_EQ(later.out, "");
  EXPECT_EQ(later.err, "");
  EXPECT_TRUE(app.HasLine("secondary [7]")) << app.Record();
  EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
}

// --- the branding command turns one launcher into the other -----------------------------------

std::string FileBytes(const fs::path& file) { return ReadFile(file); }

uint32_t Brand(const std::wstring& arguments) {
  return RunToExit(fs::path(ZEV_BRAND_BINARY), arguments).value_or(kMinusOne);
}

TEST(ConsoleLauncher, TheBrandingCommandTurnsEitherLauncherIntoTheOther) {
  TempDir folder;
  const fs::path copy = folder / "app.exe";
  fs::copy_file(LauncherBinary(), copy);
  ASSERT_EQ(Brand(L"--subsystem console \"" + copy.wstring() + L"\""), 0u);
  EXPECT_EQ(FileBytes(copy), FileBytes(ConsoleLauncherBinary())) << "the console launcher as built, checksum and all";
  ASSERT_EQ(Brand(L"--subsystem=windows \"" + copy.wstring() + L"\""), 0u);
  EXPECT_EQ(FileBytes(copy), FileBytes(LauncherBinary())) << "the GUI launcher again";
}

// However it got its subsystem, a copy behaves as what it is: branded and turned, it writes
// its messages to standard error under its own name.
TEST(ConsoleLauncher, ABrandedCopyTurnedIntoTheConsoleLauncherRunsAsOne) {
  ConsoleApp app("zevtest.Hello");
  fs::copy_file(LauncherBinary(), app.Launcher().Executable(), fs::copy_options::overwrite_existing);
  ASSERT_EQ(Brand(L"--version \"ProductName=Console Tool\" --file-version 3.1 --subsystem console \"" +
                  app.Launcher().Executable().wstring() + L"\""),
            0u);
  app.WriteIni("[Java Runtime Environment]\nJRE Path=@RUNTIME@\n");
  const ConsoleRun run = app.RunWithPipes();
  EXPECT_EQ(run.exit_code, kMinusOne);
  EXPECT_EQ(Plain(run.err), "tool.exe: Main class was not specified in INI file.\n");
  EXPECT_TRUE(run.windows.empty());
  app.WriteIni(
      "[Java Runtime Environment]\nMain Class=zevtest.Hello\nJRE Path=@RUNTIME@\n[Class Path]\nClass Path=\\app.jar\n");
  const ConsoleRun hello = app.RunWithPipes();
  EXPECT_EQ(hello.exit_code, 0u);
  EXPECT_EQ(Plain(hello.out), "Hello\n");
}

}  // namespace
}  // namespace zev::test
