// The inspector of the Windows launcher with the stand-in runtime: what it prints (as UTF-8
// into a file) is what the launcher then gives the runtime, and the launcher's arguments are
// split as the launcher splits them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "jvm_launch_win.h"

namespace zev::test {
namespace {

fs::path InspectorBinary() { return LauncherBinary().parent_path() / "zevlaunch-inspect.exe"; }

// The inspector's report, sent through cmd's redirection into a file, so that it is written
// to a file, not to a console; and its exit code.
std::string InspectToFile(StandinLaunch& launch, const std::wstring& arguments, uint32_t& exit_code, bool json = true) {
  const fs::path report = launch.Launcher().Root() / "report.json";
  const std::wstring command = L"/c \"\"" + InspectorBinary().wstring() + (json ? L"\" --json \"" : L"\" \"") +
                               launch.Launcher().Executable().wstring() + L"\" " + arguments + L" > \"" +
                               report.wstring() + L"\"\"";
  exit_code = RunToExit(L"C:\\windows\\system32\\cmd.exe", command, launch.Options()).value_or(0xDEADBEEF);
  return ReadFile(report);
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix, const std::string& suffix = "") {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(prefix, 0) == 0 && line.size() >= prefix.size() + suffix.size() &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
      found.push_back(line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()));
    }
  }
  return found;
}

TEST(InspectWinE2E, ItPrintsWhatTheLauncherGivesTheRuntime) {
  StandinLaunch launch("zevtest.Arguments", "full",
                       "Virtual Machine Parameters=-Xmx64m \"-Dapp.home=%ZEV_JVM_HOME%\\x y\" -Dapp.dir=%ZEV_APP_DIR%\n"
                       "Library Path=native",
                       "Cmd=last \"from cmd\"");
  const std::wstring arguments = L"plain \"with space\" \u00e4\u4f8b";
  uint32_t exit_code = 0;
  const std::string json = InspectToFile(launch, arguments, exit_code);
  ASSERT_EQ(exit_code, 0u) << json;
  ASSERT_EQ(launch.Run(arguments), std::optional<uint32_t>(0u));
  const std::string record = launch.Record();
  // The options between the message hook and the exit hooks, as the runtime recorded them.
  std::vector<std::string> given;
  for (const std::string& option : Lines(record, "option ", " extra=null")) {
    // sun.java.command carries the arguments, whose non-ASCII letters the record holds in
    // the ANSI code page and the report in UTF-8: its ASCII start is compared below.
    if (option.rfind("-Dsun.java.command=", 0) != 0) given.push_back(option);
  }
  EXPECT_NE(json.find("\"-Dsun.java.command=zevtest.Arguments plain with space "), std::string::npos) << json;
  for (const std::string& option : given) {
    std::string escaped;
    for (char c : option)
      escaped += c == '\\' ? std::string("\\\\") : c == '"' ? std::string("\\\"") : std::string(1, c);
    EXPECT_NE(json.find("\"" + escaped + "\""), std::string::npos) << option << "\n" << json;
  }
  EXPECT_NE(json.find("\"jvm_library\": \""), std::string::npos);
  // The launcher's folder, without its final backslash, for references to it.
  EXPECT_NE(std::find(given.begin(), given.end(), "-Dapp.dir=" + launch.Launcher().Folder().string()), given.end())
      << record;
  // UTF-8 in a file, and the words split as the launcher splits them, "Cmd" last.
  EXPECT_NE(
      json.find(
          "\"java_arguments\": [\n    \"plain\",\n    \"with space\",\n    \"\xC3\xA4\xE4\xBE\x8B\",\n    \"last\",\n    \"from cmd\"\n  ]"),
      std::string::npos)
      << json;
  EXPECT_EQ(Lines(record, "argument [", "]"),
            (std::vector<std::string>{"plain", "with space", "\xC3\xA4\xE4\xBE\x8B", "last", "from cmd"}))
      << record;
}

// The taskbar identity as the inspector reports it, and the same decision in the launcher's
// trace; an ignored value is also a problem of the INI file.
TEST(InspectWinE2E, TheAppUserModelIdIsReportedAsTheLauncherDecidesIt) {
  struct Case {
    std::string value;
    std::string reported;  // in the JSON, escaped
    std::string traced;    // the launcher's trace line after the value
  };
  const Case cases[] = {
      {"Example.Zev.Main", "Example.Zev.Main", "\"Example.Zev.Main\" set"},
      {"Example.Zev Main", "\\\"Example.Zev Main\\\" ignored: it holds a space",
       "\"Example.Zev Main\" ignored: it holds a space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    StandinLaunch launch("zevtest.Hello", "full", "", "App User Model ID=" + c.value);
    uint32_t exit_code = 0;
    const std::string json = InspectToFile(launch, L"", exit_code);
    EXPECT_EQ(exit_code, 0u) << json;
    EXPECT_NE(json.find("\"app_user_model_id\": \"" + c.reported + "\""), std::string::npos) << json;
    EXPECT_EQ(json.find("the taskbar identity stays the executable's") != std::string::npos,
              c.value.find(' ') != std::string::npos)
        << json;
    const fs::path trace = launch.Launcher().Root() / "trace.txt";
    launch.Options().environment[L"ZEVLAUNCH_TRACE"] = trace.wstring();
    ASSERT_EQ(launch.Run(), std::optional<uint32_t>(0u));
    EXPECT_NE(ReadFile(trace).find("] App User Model ID " + c.traced + "\n"), std::string::npos) << ReadFile(trace);
  }
}

TEST(InspectWinE2E, NoRuntimeMeansTheDialogAndExitOne) {
  StandinLaunch launch("zevtest.Hello");
  launch.Launcher().WriteIni("[Java Runtime Environment]\nMain Class=a.B\nMinimum Version=99\n");
  uint32_t exit_code = 0;
  const std::string json = InspectToFile(launch, L"", exit_code);
  EXPECT_EQ(exit_code, 1u) << json;
  EXPECT_NE(json.find("\"outcome\": \"dialog\""), std::string::npos) << json;
  EXPECT_NE(json.find("minimum version 99"), std::string::npos) << json;
}

// The inspector tells the two launchers apart by their images, as they tell themselves.
TEST(InspectWinE2E, ItSaysWhichLauncherItLooksAt) {
  struct Case {
    const char* binary;
    const char* kind;
    const char* dialogs;
    const char* verdict;
  };
  const Case cases[] = {
      {"zevlaunch.exe", "gui", "true", "the JRE-not-found dialog would appear"},
      {"zevlaunch-console.exe", "console", "false", "to standard error and end with -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary);
    StandinLaunch launch("zevtest.Hello");
    fs::copy_file(LauncherBinary().parent_path() / c.binary, launch.Launcher().Executable(),
                  fs::copy_options::overwrite_existing);
    launch.Launcher().WriteIni("[Java Runtime Environment]\nMain Class=a.B\nMinimum Version=99\n");
    uint32_t exit_code = 0;
    const std::string json = InspectToFile(launch, L"", exit_code);
    EXPECT_EQ(exit_code, 1u) << json;
    EXPECT_NE(json.find("\"launcher_kind\": \"" + std::string(c.kind) + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"dialogs_shown\": " + std::string(c.dialogs)), std::string::npos) << json;
    const std::string text = InspectToFile(launch, L"", exit_code, false);
    EXPECT_NE(text.find(c.verdict), std::string::npos) << text;
    EXPECT_NE(
        text.find(std::string("\nkind: the ") + (c.kind == std::string("gui") ? "GUI" : "console") + " launcher: "),
        std::string::npos)
        << text;
  }
}

// A folder in the INI file's place reads as empty (the start ends for want of a main class);
// the inspector says why instead of finding no problem.
TEST(InspectWinE2E, AnIniFileThatIsAFolderIsNamedAsNotRead) {
  StandinLaunch launch("zevtest.Hello");
  fs::remove(launch.Launcher().Ini());
  fs::create_directory(launch.Launcher().Ini());
  uint32_t exit_code = 0;
  const std::string json = InspectToFile(launch, L"", exit_code);
  EXPECT_NE(json.find("is a folder: the launcher reads it as empty"), std::string::npos) << json;
  EXPECT_EQ(json.find("\"problems\": [],"), std::string::npos) << json;
}

}  // namespace
}  // namespace zev::test
