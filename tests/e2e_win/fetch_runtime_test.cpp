// A runtime fetched on consent under Wine: the stand-in runtime packed as a zip, served on
// loopback by this test program, fetched through WinHTTP and hashed through CNG; the
// question and the progress window driven (and photographed) as a user would, the
// refusals of a wrong hash and of unsafe entries.
#include <gtest/gtest.h>

#include <functional>

#include "dialog_ids.h"
#include "standin/standin_runtime.h"
#include "support/archive_samples.h"
#include "support/console_win.h"
#include "support/loopback_server.h"
#include "support/process_win.h"
#include "support/runtime_folders.h"
#include "support/test_support.h"
#include "support/ui_win.h"
#include "util/sha256.h"

namespace zev::test {
namespace {

constexpr uint32_t kMinusOne = 0xFFFFFFFFu;
constexpr DWORD kPatience = 120000;  // milliseconds

std::string HashOf(const std::string& bytes) { return U8(DigestHex(Sha256Of(bytes))); }

std::string Narrow(const std::wstring& text) { return U8(std::u16string(text.begin(), text.end())); }

bool IsDialog(HWND window) { return ClassName(window) == L"#32770"; }
bool IsQuestion(HWND window) {
  return IsDialog(window) && Narrow(MessageBoxText(window)).find("Download the Java runtime now?") != std::string::npos;
}
bool IsProgressWindow(HWND window) { return IsDialog(window) && Control(window, ZEV_IDC_FETCH_BAR) != nullptr; }
bool IsJreDialog(HWND window) { return IsDialog(window) && Control(window, ZEV_IDC_JRE_BROWSE) != nullptr; }

// The stand-in runtime, with a release file, as the entries of a zip made on Windows.
std::vector<SampleEntry> StandinRuntimeEntries() {
  TempDir folder;
  StageStandinRuntime(folder / "jre");
  WriteFile(folder / "jre" / "release", ReleaseText("17.0.15"));
  return EntriesOfFolder(folder / "jre", "jre");
}

class FetchRuntimeWin : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(launcher_.Folder() / "app.jar", "");
    options_.environment = {{L"LOCALAPPDATA", (root_ / "local").wstring()},
                            {L"APPDATA", (root_ / "roaming").wstring()},
                            {L"ZEVLAUNCH_TRACE", (root_ / "trace.txt").wstring()},
                            {L"ZEV_STANDIN_RECORD", (root_ / "record.txt").wstring()}};
  }

  void Configure(const std::string& sha256) {
    launcher_.WriteIni(
        "[Product Information]\r\nProduct Name=Fetch Test\r\n[Java Runtime Environment]\r\n"
        "Main Class=zevtest.Arguments\r\nRuntime Archive URL=" +
        server_.Url("/jre.zip") + "\r\nRuntime Archive SHA-256=" + sha256 +
        "\r\n[Class Path]\r\nClass Path=\\app.jar\r\n");
  }

  HWND WaitFor(WinProcess& process, const std::function<bool(HWND)>& match) {
    // A loaded machine may take a while to start a launcher under Wine: the waits are for a
    // window that must come, so they are generous.
    return WaitForWindow(process.Handle(), process.Id(), match, kPatience);
  }

  // Answers the question with Yes and returns what it said. The box stays among the
  // windows for a moment after the answer, without its texts: the tests pass it over.
  std::string Consent(WinProcess& process) {
    question_ = WaitFor(process, IsQuestion);
    EXPECT_NE(question_, nullptr) << "no question";
    if (question_ == nullptr) return {};
    const std::string text = Narrow(MessageBoxText(question_));
    EXPECT_EQ(Narrow(WindowText(question_)), "Fetch Test");
    PressButton(question_, IDYES);
    return text;
  }

  // A window that comes after the question and the progress window: a message with its text,
  // or the JRE-not-found dialog.
  HWND WaitForNext(WinProcess& process) {
    return WaitFor(process, [this](HWND window) {
      return IsDialog(window) && window != question_ && !IsProgressWindow(window) &&
             (IsJreDialog(window) || !MessageBoxText(window).empty());
    });
  }

  // After a refused fetch: the one message, then the dialog as without the keys (cancelled).
  std::string MessageThenDialog(WinProcess& process) {
    HWND box = WaitForNext(process);
    EXPECT_NE(box, nullptr);
    std::string message;
    if (box != nullptr && !IsJreDialog(box)) {
      message = Narrow(MessageBoxText(box));
      PressButton(box, IDOK);
      box = WaitFor(process, IsJreDialog);
    }
    EXPECT_NE(box, nullptr) << "no JRE Not Found dialog";
    if (box != nullptr) PressButton(box, IDCANCEL);
    EXPECT_TRUE(process.Wait(kPatience));
    EXPECT_EQ(process.ExitCode(), kMinusOne);
    return message;
  }

  std::vector<std::string> StoreNames() const {
    std::vector<std::string> names = FileNamesIn(root_ / "local" / "zevlaunch-runtimes");
    std::erase(names, "lock");
    return names;
  }

  TempDir root_;
  HWND question_ = nullptr;
  StagedLauncher launcher_;
  WinProcessOptions options_;
  LoopbackServer server_;
};

TEST_F(FetchRuntimeWin, AsksShowsItsProgressRunsTheFetchedRuntimeAndKeepsIt) {
  const std::string zip = ZipOf(StandinRuntimeEntries(), false);
  server_.Serve("/jre.zip", {.body = zip, .pause_after = zip.size() / 2});
  Configure(HashOf(zip));
  WinProcess process = StartProcess(launcher_.Executable(), L"one", options_);
  HWND question = WaitFor(process, IsQuestion);
  ASSERT_NE(question, nullptr);
  SaveWindowScreenshot(question, ScreenshotFolder() / "fetch-question.bmp");
  EXPECT_NE(Consent(process).find("download one from 127.0.0.1 and keep it"), std::string::npos);
  HWND progress = WaitFor(process, IsProgressWindow);
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(server_.WaitUntilPaused(std::chrono::milliseconds(kPatience)));
  EXPECT_EQ(Narrow(WindowText(progress)), "Fetch Test");
  EXPECT_EQ(Narrow(WindowText(Control(progress, IDCANCEL))), "Cancel");
  ::Sleep(300);  // a redraw or two with the bytes so far
  EXPECT_NE(
      Narrow(WindowText(Control(progress, ZEV_IDC_FETCH_MESSAGE))).find("Downloading the Java runtime from 127.0.0.1"),
      std::string::npos);
  SaveWindowScreenshot(progress, ScreenshotFolder() / "fetch-progress.bmp");
  server_.Resume();
  ASSERT_TRUE(process.Wait(kPatience));
  EXPECT_EQ(process.ExitCode(), 0u);
  EXPECT_TRUE(RecordHas(ReadFile(root_ / "record.txt"), "argument [one]"));
  const std::string sha256 = HashOf(zip);
  EXPECT_EQ(StoreNames(), std::vector<std::string>{sha256});
  EXPECT_NE(ReadFile(root_ / "trace.txt").find(sha256 + "\\jre\\bin\\server\\jvm.dll (fetched on consent)"),
            std::string::npos);

  // The next start takes the stored runtime without a question or a request (a busy machine
  // may take a while to start it under Wine).
  WinProcess again = StartProcess(launcher_.Executable(), L"two", options_);
  const bool ended = again.Wait(120000);
  EXPECT_TRUE(ended) << "windows: " << [&again] {
    std::string shown;
    for (HWND window : TopLevelWindows(again.Id()))
      shown += "[" + Narrow(WindowText(window)) + ": " + Narrow(MessageBoxText(window)) + "] ";
    return shown;
  }() << "\n" << ReadFile(root_ / "trace.txt");
  if (!ended) again.Kill();
  EXPECT_EQ(again.ExitCode(), 0u);
  EXPECT_EQ(server_.AllRequests(), 1);
}

// The console launcher shows no windows: in a console of its own it asks there and fetches
// with its progress on standard error; with its input not a console (a script, a pipe) it
// names the archive and its hash on standard error, fetches nothing, and ends as without
// the keys.
TEST_F(FetchRuntimeWin, TheConsoleLauncherAsksOnItsConsoleOrNamesTheArchive) {
  fs::copy_file(LauncherBinary().parent_path() / "zevlaunch-console.exe", launcher_.Executable(),
                fs::copy_options::overwrite_existing);
  const std::string zip = ZipOf(StandinRuntimeEntries(), false);
  server_.Serve("/jre.zip", {.body = zip});
  Configure(HashOf(zip));

  const ConsoleRun piped = RunWithPipes(launcher_.Executable(), L"", "y\n", options_, std::chrono::seconds(60));
  EXPECT_EQ(piped.exit_code, kMinusOne);
  EXPECT_TRUE(piped.windows.empty()) << Narrow(piped.windows.front());
  EXPECT_NE(piped.err.find("can be downloaded from " + server_.Url("/jre.zip") + " (SHA-256 " + HashOf(zip) + ")."),
            std::string::npos)
      << piped.err;
  EXPECT_EQ(server_.AllRequests(), 0);
  EXPECT_TRUE(StoreNames().empty());

  TestConsole console;
  ASSERT_TRUE(console.Ready());
  WinProcessOptions in_console = options_;
  in_console.standard_handles = std::array<HANDLE, 3>{console.Input(), console.Output(), console.Output()};
  WinProcess process = StartProcess(launcher_.Executable(), L"typed", in_console);
  ASSERT_TRUE(console.WaitForScreen("Download the Java runtime now? [y/N]", std::chrono::seconds(60)))
      << console.Screen();
  console.Type(u"y\r");
  const ConsoleRun asked = FinishConsoleRun(process, std::chrono::seconds(120));
  EXPECT_EQ(asked.exit_code, 0u) << console.Screen();
  EXPECT_TRUE(asked.windows.empty());
  EXPECT_TRUE(RecordHas(ReadFile(root_ / "record.txt"), "argument [typed]"));
  EXPECT_EQ(StoreNames(), std::vector<std::string>{HashOf(zip)});
  EXPECT_EQ(server_.AllRequests(), 1);
}

TEST_F(FetchRuntimeWin, CancelGoesStraightToTheDialog) {
  const std::string zip = ZipOf(StandinRuntimeEntries(), false);
  server_.Serve("/jre.zip", {.body = zip, .pause_after = 1000});
  Configure(HashOf(zip));
  WinProcess process = StartProcess(launcher_.Executable(), L"", options_);
  Consent(process);
  HWND progress = WaitFor(process, IsProgressWindow);
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(server_.WaitUntilPaused(std::chrono::milliseconds(kPatience)));
  PressButton(progress, IDCANCEL);
  HWND dialog = WaitForNext(process);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsJreDialog(dialog)) << "a message came between: " << Narrow(MessageBoxText(dialog));
  server_.Resume();
  PressButton(dialog, IDCANCEL);
  ASSERT_TRUE(process.Wait(kPatience));
  EXPECT_EQ(process.ExitCode(), kMinusOne);
}

TEST_F(FetchRuntimeWin, WrongHashAndUnsafeEntriesAreRefused) {
  std::vector<SampleEntry> good = StandinRuntimeEntries();
  struct Case {
    const char* what;
    std::vector<SampleEntry> extra;
    bool wrong_hash = false;
    bool unix = false;
    const char* message;
  };
  const Case cases[] = {
      {"wrong hash", {}, true, false, "its SHA-256 checksum is not the one this application expects"},
      {"..", {{.name = "jre/../../evil.dll", .data = "x"}}, false, false, "may not be unpacked"},
      {"drive", {{.name = "C:/evil.dll", .data = "x"}}, false, false, "may not be unpacked"},
      {"UNC", {{.name = "\\\\server\\share\\evil.dll", .data = "x"}}, false, false, "may not be unpacked"},
      {"reserved name", {{.name = "jre/bin/CON.dll", .data = "x"}}, false, false, "may not be unpacked"},
      {"stream colon", {{.name = "jre/bin/java.dll:evil", .data = "x"}}, false, false, "may not be unpacked"},
      {"link", {{.name = "jre/lib", .data = "bin", .kind = SampleEntry::kLink}}, false, true, "may not be unpacked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SampleEntry> entries = good;
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    const std::string zip = ZipOf(entries, c.unix);
    server_.Serve("/jre.zip", {.body = zip});
    Configure(c.wrong_hash ? HashOf(zip + "x") : HashOf(zip));
    WinProcess process = StartProcess(launcher_.Executable(), L"", options_);
    Consent(process);
    EXPECT_NE(MessageThenDialog(process).find(c.message), std::string::npos);
    EXPECT_EQ(StoreNames(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists("C:/evil.dll"));
  }
}

}  // namespace
}  // namespace zev::test
