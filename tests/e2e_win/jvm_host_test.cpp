// The JVM host of the Windows launcher, seen from outside: the launcher staged with the
// stand-in runtime, started with CreateProcessW, its message boxes and its "Java Exception"
// dialog driven, its exact exit code read, and what the runtime was given read from the
// runtime's record. (Exit codes on both targets: e2e/jvm_program_test.cpp.)
#include <gtest/gtest.h>

#include <sstream>

#include "jvm_launch_win.h"

namespace zev::test {
namespace {

TEST(JvmHostE2E, TheRuntimeGetsTheOptionsWithTheHooksAndMainTheArguments) {
  StandinLaunch launch("zevtest.Arguments", "full", "Virtual Machine Parameters=-Xmx64m");
  ASSERT_EQ(launch.Run(L"plain \"with space\" \u00e4\u00f6\u00fc\u2713\u4f8b \"\""), std::optional<uint32_t>(0u));
  // The record interleaves what the program printed; only the runtime's own lines matter here.
  std::string record;
  std::istringstream lines(launch.Record());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("stdout: ", 0) != 0) record += line + "\n";
  }
  // sun.java.command names the program as java would, after the configured options.
  EXPECT_TRUE(
      RecordHas(record, "option -Xmx64m extra=null\noption -Dsun.java.command=zevtest.Arguments plain with space "))
      << record;
  EXPECT_TRUE(RecordHas(record, " extra=null\noption abort extra=set\noption exit extra=set\n")) << record;
  EXPECT_TRUE(RecordHas(record, "checkAndLoadMain zevtest.Arguments mode=1 stderr=1\n")) << record;
  EXPECT_TRUE(RecordHas(record,
                        "main zevtest/Arguments count=4 thread=main\nargument [plain]\nargument [with space]\n"
                        "argument [\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x9C\x93\xE4\xBE\x8B]\nargument []\n"))
      << record;
  EXPECT_TRUE(RecordHas(record, "DetachCurrentThread main\nDestroyJavaVM by DestroyJavaVM (not attached)\n")) << record;
}

TEST(JvmHostE2E, LauncherWaitsForTheProgramsThreadsAlsoWhenTheMainThreadStaysAttached) {
  for (const std::string provider : {"", "favor_ibm"}) {
    StandinLaunch launch("zevtest.Background", "full", "VM Provider=" + provider);
    EXPECT_EQ(launch.Run(), std::optional<uint32_t>(0u)) << provider;
    const std::string record = launch.Record();
    EXPECT_TRUE(RecordHas(record, "background ends\nshutdown by ")) << provider << "\n" << record;
    EXPECT_EQ(RecordHas(record, "DetachCurrentThread main\n"), provider.empty()) << record;
  }
}

TEST(JvmHostE2E, VmCreationFailureShowsMessage203WithTheReason) {
  struct Case {
    const wchar_t* code;
    const wchar_t* reason;
  };
  const Case cases[] = {{L"-1", L"unknown"},
                        {L"-2", L"thread detached from VM"},
                        {L"-3", L"JNI version error"},
                        {L"-4", L"not enough memory"},
                        {L"-5", L"VM already created"},
                        {L"-6", L"invalid arguments"},
                        {L"-7", L""}};
  for (const Case& c : cases) {
    StandinLaunch launch("zevtest.Hello");
    launch.Options().environment[L"ZEV_STANDIN_CREATE_RESULT"] = c.code;
    const DialogSeen seen =
        AnswerDialog(launch.Start(), 0, IDOK, c.code == std::wstring(L"-4") ? "jni-203.bmp" : nullptr);
    EXPECT_EQ(seen.text, std::wstring(L"JNI exception: failed to create the Java VM\nReason: ") + c.reason + L".\n")
        << c.code;
    EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu) << c.code;
  }
}

// What the VM itself said follows the message (see startup_reports_test).
TEST(JvmHostE2E, VmParameterTheRuntimeRejectsShowsMessage203) {
  StandinLaunch launch("zevtest.Hello", "full", "Virtual Machine Parameters=-Xzev-unknown");
  const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK);
  EXPECT_EQ(seen.text.rfind(L"JNI exception: failed to create the Java VM\nReason: unknown.\n", 0), 0u)
      << U8(std::u16string(seen.text.begin(), seen.text.end()));
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
}

TEST(JvmHostE2E, LibraryProblemsShowMessages222And202) {
  StandinLaunch text_library("zevtest.Hello");
  WriteFile(text_library.Runtime() / "bin" / "server" / "jvm.dll", "not a library\r\n");
  const std::wstring path = (text_library.Runtime() / "bin" / "server" / "jvm.dll").wstring();
  DialogSeen seen = AnswerDialog(text_library.Start(), 0, IDOK, "jvm-222.bmp");
  EXPECT_EQ(seen.text, L"Failed to load Java VM library: " + path + L" (errno = 193).\n");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
  for (const char* variant : {"no_default_args", "no_create_vm"}) {
    StandinLaunch launch("zevtest.Hello", variant);
    seen = AnswerDialog(launch.Start(), 0, IDOK);
    EXPECT_EQ(seen.text, L"Windows exception: cannot find CreateJavaVM JNI (errno = 127).\n") << variant;
    EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu) << variant;
    EXPECT_EQ(launch.Record(), "") << variant;
  }
}

// A runtime's jvm.dll imports DLLs of the runtime's bin folder (its C runtime), which the
// loader does not look for beside jvm.dll. A DLL of such a name in the current directory is
// never the one loaded, not even when the runtime lacks its own: the planted zevrt.dll ends
// any process that loads it with 77.
TEST(JvmHostE2E, TheJvmLibrarysDependenciesNeverComeFromTheCurrentDirectory) {
  const fs::path standin = ZEV_STANDIN_DIR;
  for (const bool runtime_has_it : {true, false}) {
    StandinLaunch launch("zevtest.Hello", "needs_runtime_dll");
    if (runtime_has_it) fs::copy_file(standin / "zevrt" / "zevrt.dll", launch.Runtime() / "bin" / "zevrt.dll");
    const fs::path current = launch.Launcher().Root() / "current";
    fs::create_directory(current);
    fs::copy_file(standin / "zevrt" / "planted" / "zevrt.dll", current / "zevrt.dll");
    launch.Options().working_directory = current;
    if (runtime_has_it) {
      EXPECT_EQ(launch.Run(), std::optional<uint32_t>(0u)) << "77: the planted zevrt.dll was loaded";
      EXPECT_TRUE(RecordHas(launch.Record(), "zev_runtime_dependency 42")) << launch.Record();
    } else {
      const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK);
      EXPECT_NE(seen.exit_code, 77u) << "the planted zevrt.dll was loaded";
      EXPECT_EQ(seen.text.rfind(L"Failed to load Java VM library: ", 0), 0u) << seen.text;
      EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
    }
  }
}

// Without JVM_FindClassFromBootLoader the class is looked up through FindClass, by its
// slash-form name, and the launcher reports what is missing itself.
TEST(JvmHostE2E, FallbackLookupStartsTheProgramAndReports215And216) {
  StandinLaunch found("zevtest.Exit", "no_boot_finder");
  EXPECT_EQ(found.Run(L"4"), std::optional<uint32_t>(4u));
  EXPECT_TRUE(RecordHas(found.Record(), "FindClass zevtest/Exit\n")) << found.Record();

  StandinLaunch missing("com.example.App", "no_boot_finder");
  DialogSeen seen = AnswerDialog(missing.Start(), 0, IDOK);
  EXPECT_EQ(seen.text, L"Could not find the main class com/example/App.\n");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
  EXPECT_TRUE(
      RecordHas(missing.Record(), "FindClass com/example/App\nExceptionDescribe java/lang/NoClassDefFoundError\n"))
      << missing.Record();

  // A runtime that reports the missing method as an exception: its description, no box.
  StandinLaunch throwing("zevtest.NoMain", "no_boot_finder");
  EXPECT_EQ(throwing.Run(), std::optional<uint32_t>(0xFFFFFFFFu));
  EXPECT_TRUE(RecordHas(throwing.Record(), "ExceptionDescribe java/lang/NoSuchMethodError\n")) << throwing.Record();

  // One that just answers null: the launcher says what is missing.
  StandinLaunch no_main("zevtest.NoMain", "no_boot_finder");
  no_main.Options().environment[L"ZEV_STANDIN_QUIET_LOOKUP"] = L"1";
  seen = AnswerDialog(no_main.Start(), 0, IDOK);
  EXPECT_EQ(seen.text, L"No main method found in specified class.\n");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
}

// A main class name of 10,000 characters, and one with characters outside any ANSI code
// page: the name travels as UTF-16 into Java strings and comes back in the message intact.
TEST(JvmHostE2E, LongAndNonAnsiMainClassNamesAreReportedWithTheirNames) {
  const std::string long_name(10000, 'A');
  StandinLaunch not_found(long_name, "no_boot_finder");
  DialogSeen seen = AnswerDialog(not_found.Start(), 0, IDOK);
  EXPECT_EQ(seen.text, L"Could not find the main class " + std::wstring(10000, L'A') + L".\n");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);

  StandinLaunch not_made(long_name, "no_boot_finder");
  not_made.Options().environment[L"ZEV_STANDIN_STRING_LIMIT"] = L"5000";
  seen = AnswerDialog(not_made.Start(), 0, IDOK);
  EXPECT_EQ(seen.text, L"Failed to load Main Class: " + std::wstring(10000, L'A') + L".\n");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);

  StandinLaunch non_ansi("app.\xE4\xBE\x8B\xE5\xA4\x96\xCE\xA9", "no_boot_finder");
  seen = AnswerDialog(non_ansi.Start(), 0, IDOK);
  EXPECT_EQ(seen.text, L"Could not find the main class app/\u4f8b\u5916\u03a9.\n");
  EXPECT_TRUE(RecordHas(non_ansi.Record(), "FindClass app/\xE4\xBE\x8B\xE5\xA4\x96\xCE\xA9\n")) << non_ansi.Record();

  // The runtime's helper reports it itself, and that report is shown.
  StandinLaunch helper(std::string("app.\xE4\xBE\x8B\xE5\xA4\x96"));
  seen = AnswerDialog(helper.Start(), 0, IDOK);
  EXPECT_NE(seen.text.find(L"Could not find or load main class app.\u4f8b\u5916"), std::wstring::npos);
  EXPECT_EQ(seen.exit_code, 1u);
  EXPECT_TRUE(RecordHas(helper.Record(), "checkAndLoadMain app.\xE4\xBE\x8B\xE5\xA4\x96 mode=1")) << helper.Record();
}

// With the runtime's own helper, a missing class is the runtime's to report (exit 1); its
// report, written while System.err was the launcher's, is shown in the error box.
TEST(JvmHostE2E, RuntimeHelperReportsAMissingClassAndEndsWithOne) {
  StandinLaunch launch("com.example.App");
  const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK);
  EXPECT_EQ(seen.exit_code, 1u);
  EXPECT_NE(seen.text.find(L"Error: Could not find or load main class com.example.App\r\n"), std::wstring::npos);
  EXPECT_TRUE(RecordHas(launch.Record(), "checkAndLoadMain com.example.App mode=1 stderr=1\n")) << launch.Record();
}

const std::wstring kTrace =
    L"java.lang.IllegalStateException: Fehler \u00e4\u00f6\u00fc \u2713 \u4f8b\u5916\r\n"
    L"\tat zevtest.Throw.main(Throw.java:7)\r\n";

// Ignore lets the program carry on, and once it has ended the launcher ends with 1, as java
// does after an escaped exception; Stop ends it through System.exit(-1).
TEST(JvmHostE2E, ExceptionDialogShowsTheTraceIgnoreGivesOneStopGivesMinusOne) {
  struct Case {
    int button;
    uint32_t exit_code;
  };
  for (const Case& c : {Case{IDOK, 1u}, Case{IDCANCEL, 0xFFFFFFFFu}}) {
    StandinLaunch launch("zevtest.Throw", "full", "", "Failure Check=yes");
    const DialogSeen seen =
        AnswerDialog(launch.Start(), 208, c.button, c.button == IDOK ? "java-exception.bmp" : nullptr);
    EXPECT_EQ(seen.title, L"Java Exception");
    EXPECT_EQ(seen.text, kTrace);
    EXPECT_EQ(seen.exit_code, c.exit_code);
    // One description on the error stream, whichever the answer.
    const std::string record = launch.Record();
    EXPECT_TRUE(RecordHas(record, "stderr: Exception in thread \"main\" java.lang.IllegalStateException: Fehler "))
        << record;
    EXPECT_EQ(record.find("stderr: Exception"), record.rfind("stderr: Exception")) << record;
    EXPECT_EQ(RecordHas(record, "System.exit -1\n"), c.button == IDCANCEL) << record;
  }
}

TEST(JvmHostE2E, NoDialogWithoutFailureCheckAndExitCodeOne) {
  StandinLaunch launch("zevtest.Throw");
  EXPECT_EQ(launch.Run(), std::optional<uint32_t>(1u));
  EXPECT_TRUE(RecordHas(launch.Record(), "DetachCurrentThread main\nstderr: Exception in thread \"main\" "))
      << launch.Record();
}

TEST(JvmHostE2E, GermanExceptionDialog) {
  ASSERT_EQ(PRIMARYLANGID(LANGIDFROMLCID(::GetSystemDefaultLCID())), LANG_GERMAN)
      << "this run needs Wine started with LC_ALL=de_DE.UTF-8";
  StandinLaunch launch("zevtest.Throw", "full", "", "Failure Check=Yes");
  WinProcess process = launch.Start();
  HWND dialog = WaitForDialog(process.Handle(), process.Id(), 20000);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(WindowText(dialog), L"Java-Ausnahme");
  EXPECT_EQ(ButtonTexts(dialog), (std::vector<std::wstring>{L"Ignorieren", L"Beenden", L"Nicht abgefangene Ausnahme"}));
  SaveScreenshot(ScreenshotFolder() / "java-exception-de.bmp");
  PressButton(dialog, IDCANCEL);
  ASSERT_TRUE(process.Wait(20000));
  EXPECT_EQ(process.ExitCode(), 0xFFFFFFFFu);
}

TEST(JvmHostE2E, OutputFilesWithDatePatternsTruncatedOrAppended) {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  wchar_t date[32];
  swprintf(date, 32, L"%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
  for (bool append : {false, true}) {
    StandinLaunch launch("zevtest.Streams", "full", "",
                         "Output File=%ZEV_TEST_LOGS%\\out_%yyyy-MM-dd%.log\nOutput Append=" +
                             std::string(append ? "yes" : "no") + "\nError File=%ZEV_TEST_LOGS%\\deeper\\err.log");
    const fs::path logs = launch.Launcher().Root() / "logs";
    launch.Options().environment[L"ZEV_TEST_LOGS"] = logs.wstring();
    ASSERT_EQ(launch.Run(L"one"), std::optional<uint32_t>(0u));
    ASSERT_EQ(launch.Run(L"two"), std::optional<uint32_t>(0u));
    const std::string out = ReadFile(logs / (std::wstring(L"out_") + date + L".log"));
    const std::string two = "out two \xC3\xA4\xC3\xB6\xC3\xBC\r\n";
    EXPECT_EQ(out, append ? "out one \xC3\xA4\xC3\xB6\xC3\xBC\r\n" + two : two) << "append " << append;
    EXPECT_EQ(ReadFile(logs / "deeper" / "err.log"), "err two \xC3\xA4\xC3\xB6\xC3\xBC\r\n");
  }
}

}  // namespace
}  // namespace zev::test
