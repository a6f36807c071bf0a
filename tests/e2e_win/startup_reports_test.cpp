// What the runtime reports while it starts reaches the user of the Windows launcher, which
// has no console: the launcher helper's report when the main class cannot be loaded, and
// the VM's own messages when it cannot be created. Nothing is shown for a start that works,
// and nothing twice.
#include <gtest/gtest.h>

#include <algorithm>

#include "jvm_launch_win.h"

namespace zev::test {
namespace {

constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

TEST(StartupReportsE2E, TheHelpersReportIsShownAndTheCodeStaysOne) {
  struct Case {
    const char* main_class = "";
    const wchar_t* report = L"";
  };
  const Case cases[] = {
      {.main_class = "zevtest.Missing",
       .report = L"Error: Could not find or load main class zevtest.Missing\r\n"
                 L"Caused by: java.lang.ClassNotFoundException: zevtest.Missing\r\n"},
      {.main_class = "zevtest.NoMain",
       .report = L"Error: Main method not found in class zevtest.NoMain, please "
                 L"define the main method as:\r\n"},
  };
  for (const Case& c : cases) {
    StandinLaunch launch(c.main_class);
    const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK, "startup-report.bmp");
    EXPECT_NE(seen.text.find(c.report), std::wstring::npos) << U8(std::u16string(seen.text.begin(), seen.text.end()));
    EXPECT_EQ(seen.exit_code, 1u) << c.main_class;
  }
}

// With an error file the report lands there, as the program's errors do, and no box shows.
TEST(StartupReportsE2E, WithAnErrorFileTheReportIsInTheFileAndNoBoxAppears) {
  StandinLaunch launch("zevtest.Missing", "full", "", "Error File=%ZEV_TEST_LOGS%\\err.txt");
  TempDir logs;
  launch.Options().environment[L"ZEV_TEST_LOGS"] = logs.Path().wstring();
  EXPECT_EQ(launch.Run(), std::optional<uint32_t>(1u));
  EXPECT_NE(ReadFile(logs / "err.txt").find("Error: Could not find or load main class zevtest.Missing"),
            std::string::npos);
}

// The program's own error stream is its own again once main is called.
TEST(StartupReportsE2E, AStartThatWorksShowsNothingAndKeepsTheProgramsErrorStream) {
  StandinLaunch launch("zevtest.Streams");
  EXPECT_EQ(launch.Run(L"tag"), std::optional<uint32_t>(0u));
  EXPECT_TRUE(RecordHas(launch.Record(), "stderr: err tag \xC3\xA4\xC3\xB6\xC3\xBC\n")) << launch.Record();
}

TEST(StartupReportsE2E, AReportOfTenMegabytesIsShownCutShort) {
  StandinLaunch launch("zevtest.Missing");
  launch.Options().environment[L"ZEV_STANDIN_REPORT_SIZE"] = L"10485760";
  const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK);
  EXPECT_EQ(seen.exit_code, 1u);
  EXPECT_LE(seen.text.size(), 70u * 1024u);
  EXPECT_NE(seen.text.find(L"more bytes not shown]"), std::wstring::npos);
}

// The VM reports a bad option as it reads it; the launcher's hook comes first, so the box
// of message 203 carries what the VM said.
TEST(StartupReportsE2E, VmCreationFailureShowsWhatTheVmSaid) {
  StandinLaunch launch("zevtest.Hello", "full", "Virtual Machine Parameters=-Xmx64m -Xzev-unknown");
  const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK, "startup-203.bmp");
  EXPECT_EQ(seen.text,
            L"JNI exception: failed to create the Java VM\nReason: unknown.\n"
            L"Unrecognized option: -Xzev-unknown\nError occurred during initialization of VM\n");
  EXPECT_EQ(seen.exit_code, kMinusOne);
}

// The scratch files of the start-up reports in a folder.
std::vector<std::string> ReportFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("zevlaunch-startup-", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Where the temporary folder takes no file (it does not exist, it is a file), the report
// still reaches the box: a start from Explorer once failed silently then. Nothing is left.
TEST(StartupReportsE2E, TheReportReachesTheBoxWhateverTheTemporaryFolderHolds) {
  struct Case {
    const char* what;
    bool make_file;
  };
  for (const Case& c : {Case{"a TEMP that does not exist", false}, Case{"a TEMP that is a file", true}}) {
    StandinLaunch launch("zevtest.Missing");
    const fs::path temp = launch.Launcher().Root() / "no-such-temp";
    if (c.make_file) WriteFile(temp, "a file, not a folder");
    TempDir local;
    launch.Options().environment[L"TEMP"] = temp.wstring() + L"\\";
    launch.Options().environment[L"TMP"] = temp.wstring() + L"\\";
    launch.Options().environment[L"LOCALAPPDATA"] = local.Path().wstring();
    const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK);
    EXPECT_NE(seen.text.find(L"Error: Could not find or load main class zevtest.Missing"), std::wstring::npos)
        << c.what;
    EXPECT_EQ(seen.exit_code, 1u) << c.what;
    EXPECT_EQ(ReportFiles(local.Path()), std::vector<std::string>{}) << c.what;
  }
}

// A start whose runtime ends the process while the main class is checked (the helper's
// System.exit) removes its own scratch file.
TEST(StartupReportsE2E, AStartEndedByTheHelpersReportLeavesNoScratchFile) {
  StandinLaunch launch("zevtest.Missing");
  TempDir temp;
  launch.Options().environment[L"TEMP"] = temp.Path().wstring();
  launch.Options().environment[L"TMP"] = temp.Path().wstring();
  const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK);
  EXPECT_EQ(seen.exit_code, 1u);
  EXPECT_EQ(ReportFiles(temp.Path()), std::vector<std::string>{});
}

// The sweep of left-overs removes only files of the launcher's own name form whose process
// has ended: the user's "zevlaunch-startup-notes.txt" and a running start's file stay.
TEST(StartupReportsE2E, OnlyLeftOversOfEndedStartsAreSwept) {
  StandinLaunch launch("zevtest.Hello");
  TempDir temp;
  launch.Options().environment[L"TEMP"] = temp.Path().wstring();
  launch.Options().environment[L"TMP"] = temp.Path().wstring();
  const WinProcess ended = launch.Start();
  ASSERT_TRUE(ended.Wait(30000));
  const std::string ended_id = std::to_string(ended.Id());
  const std::string running_id = std::to_string(::GetCurrentProcessId());
  const std::vector<std::string> stay = {
      "zevlaunch-startup-notes.txt",
      "zevlaunch-startup-" + running_id + "-0123456789abcdef.txt",
      "zevlaunch-startup-" + ended_id + "-0123.txt",
      "zevlaunch-startup-" + ended_id + "-0123456789abcdef.txt.keep",
  };
  for (const std::string& name : stay) WriteFile(temp / name, "kept");
  WriteFile(temp / ("zevlaunch-startup-" + ended_id + "-0123456789abcdef.txt"), "left over");
  EXPECT_EQ(launch.Run(), std::optional<uint32_t>(0u));
  std::vector<std::string> expected = stay;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ReportFiles(temp.Path()), expected);
}

}  // namespace
}  // namespace zev::test
