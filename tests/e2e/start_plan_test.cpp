// The launcher and its inspector read one start plan: for each configuration the inspector's
// verdict and exit status are what the launcher then does, and the messages it lists are
// the ones the launcher shows before it creates the VM, in their order. On Linux with the
// installed JDK, on Windows with the stand-in runtime.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "support/images.h"
#include "support/inspector.h"
#include "support/instance_app.h"
#include "support/java_launcher.h"
#include "support/runtime_folders.h"
#include "support/target.h"

namespace zev::test {
namespace {

// What a row adds to the staged application.
enum class Extra {
  kNone,
  kClassFilesInWorkingFolder,  // the program's classes in the folder the launcher starts in
  kRuntimeBeside,              // the runtime in the launcher's own runtime subfolder
  kOtherBitnessRuntime,        // a runtime of the other bitness in $ROOT/other
  kNoCreateVmRuntime,          // a runtime whose JVM library lacks JNI_CreateJavaVM, in $ROOT/broken
};

struct Row {
  const char* name = "";
  // Keys of the staged INI replaced ("$ROOT" stands for the staging folder) or removed.
  std::map<std::string, std::optional<std::string>> keys{};
  std::string application_lines{};
  Extra extra = Extra::kNone;
  std::string standin_variant = "full";  // Windows: the stand-in JVM library
  std::string outcome;                   // the inspector's verdict, which the launcher bears out
};

// The staged INI with each key's line replaced by the row's value, or removed.
std::string EditedIni(const std::string& ini, const Row& row, const fs::path& root) {
  std::string edited;
  for (size_t start = 0, end; start < ini.size(); start = end + 1) {
    end = ini.find('\n', start);
    if (end == std::string::npos) end = ini.size();
    const std::string line = ini.substr(start, end - start);
    const auto edit = row.keys.find(line.substr(0, line.find('=')));
    if (edit == row.keys.end()) {
      edited += line + "\n";
    } else if (edit->second) {
      std::string value = *edit->second;
      if (const size_t at = value.find("$ROOT"); at != std::string::npos) value.replace(at, 5, root.string());
      edited += edit->first + "=" + value + "\n";
    }
  }
  return edited;
}

// A shared library that loads but is no runtime's JVM library: it lacks the JNI entry points
// (Linux; Windows takes the stand-in's variant).
std::string LibraryWithoutJni() { return ReadFile("/lib/x86_64-linux-gnu/libz.so.1"); }

// Stages what the row adds; the folder the launcher is started in.
fs::path StageExtra(const JavaLauncher& java, const Row& row) {
  fs::path root = java.Root();
  switch (row.extra) {
    case Extra::kNone: break;
    case Extra::kClassFilesInWorkingFolder:
      fs::create_directories(root / "work");
      JavaLauncher::StageClassFilesIn(root / "work");
      return root / "work";
    case Extra::kRuntimeBeside: {
      const fs::path beside = java.Launcher().Folder() / kOwnRuntimeSubfolder;
      // The installed JDK is linked rather than copied; Wine's links are not the system's.
      if (Target().windows) {
        fs::copy(java.Runtime(), beside, fs::copy_options::recursive);
      } else {
        fs::create_directory_symlink(java.Runtime(), beside);
      }
      break;
    }
    case Extra::kOtherBitnessRuntime: StageRuntime(root / "other", {true, {"server"}, OtherBitnessLibrary()}); break;
    case Extra::kNoCreateVmRuntime:
      // Windows: the stand-in's variant (JavaProgram::standin_variant) is that runtime.
      if (!Target().windows) StageRuntime(root / "broken", {true, {"server"}, LibraryWithoutJni()});
      break;
  }
  return root;
}

// The messages as the launcher shows them, one after the other, each ending with a line break.
std::string MessagesOf(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) text += message + (message.ends_with('\n') ? "" : "\n");
  return text;
}

// Runs the launcher and its inspector in the same folder, with the same files and variables,
// and compares what the inspector says with what the launcher did.
void ExpectParity(const Row& row, const StagedLauncher& launcher, const LaunchOptions& options,
                  const std::vector<std::string>& arguments = {}) {
  SCOPED_TRACE(row.name);
  LaunchOptions run = options;
  run.arguments = arguments;
  // The inspector first: it must not disturb the start it describes.
  const InspectorResult inspected = InspectStaged(launcher, arguments, run);
  const LaunchResult launched = Launch(launcher, run);
  ASSERT_FALSE(launched.timed_out);
  const std::string& json = inspected.out;
  EXPECT_EQ(JsonString(json, "outcome"), row.outcome) << json;
  const bool launcher_went_ahead = launched.exit_code != ExitCode(-1);
  EXPECT_EQ(inspected.exit_code, launcher_went_ahead ? 0u : 1u) << "launcher ended with " << launched.exit_code << "\n"
                                                                << launched.AllTexts() << json;
  const std::vector<std::string> messages = JsonStrings(json, "messages");
  if (row.outcome == "dialog") {
    // The dialog states the requirement; on Linux it is written out in its place.
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_NE(launched.AllTexts().find(JsonString(json, "dialog_message")), std::string::npos)
        << launched.AllTexts() << json;
  } else {
    EXPECT_EQ(MessagesOf(messages), launched.Messages()) << json;
  }
}

TEST(StartPlanE2E, TheInspectorSaysWhatTheLauncherDoes) {
  const std::string sep(1, Target().separator);
  const Row rows[] = {
      {.name = "a launch", .outcome = "launch"},
      {.name = "no main class", .keys = {{"Main Class", std::nullopt}}, .outcome = "failure"},
      // The start goes on after the message; the VM looks in the working folder then.
      {.name = "no class path",
       .keys = {{"Class Path", std::nullopt}},
       .extra = Extra::kClassFilesInWorkingFolder,
       .outcome = "launch"},
      {.name = "a class path entry that matches nothing",
       .keys = {{"Class Path", "missing" + sep + "*.jar"}},
       .extra = Extra::kClassFilesInWorkingFolder,
       .outcome = "launch"},
      // The search goes on: to the machine's runtimes where there are some, else the dialog.
      {.name = "a missing runtime",
       .keys = {{"JRE Path", "$ROOT" + sep + "gone"}},
       .outcome = Target().runtime_installed ? "launch" : "dialog"},
      {.name = "no runtime qualifies: the dialog",
       .keys = {{"JRE Path", std::nullopt}, {"Minimum Version", "99"}},
       .outcome = "dialog"},
      {.name = "a runtime beside the launcher",
       .keys = {{"JRE Path", std::nullopt}},
       .extra = Extra::kRuntimeBeside,
       .outcome = "launch"},
      {.name = "a hand-over",
       .keys = {{"JRE Path", "$ROOT" + sep + "other"}},
       .application_lines = "Pair Product=tool32" + Target().executable_suffix,
       .extra = Extra::kOtherBitnessRuntime,
       .outcome = "hand-over"},
      {.name = "a runtime of the other bitness and no paired launcher",
       .keys = {{"JRE Path", "$ROOT" + sep + "other"}},
       .extra = Extra::kOtherBitnessRuntime,
       .outcome = "failure"},
      {.name = "a JVM library without its JNI entry",
       .keys = Target().windows ? std::map<std::string, std::optional<std::string>>{}
                                : std::map<std::string, std::optional<std::string>>{{"JRE Path", "$ROOT/broken"}},
       .extra = Extra::kNoCreateVmRuntime,
       .standin_variant = "no_create_vm",
       .outcome = "failure"},
      // Started outside the service control manager; single instance never applies to one.
      {.name = "a service", .application_lines = "Application Type=service\nSingle Instance=yes", .outcome = "launch"},
      // Checked with the options, before any VM.
      {.name = "a main jar that is not there",
       .keys = {{"Main Class", std::nullopt}, {"Main Jar", "missing.jar"}},
       .outcome = "failure"},
  };
  for (const Row& row : rows) {
    const JavaLauncher java({.main_class = "zevtest.Hello",
                             .application_lines = row.application_lines,
                             .standin_variant = row.standin_variant});
    // The key the row changes is in the staged INI, so that it can be edited.
    std::string ini = ReadFile(java.Launcher().Ini());
    for (const char* key : {"Minimum Version", "Main Jar"}) {
      if (row.keys.contains(key)) ini.insert(ini.find('\n') + 1, std::string(key) + "=\n");
    }
    java.Launcher().WriteIni(EditedIni(ini, row, java.Root()));
    LaunchOptions options = java.Defaults();
    options.working_directory = StageExtra(java, row);
    ExpectParity(row, java.Launcher(), options);
  }
}

// While a first instance runs, a later start forwards its arguments; one whose arguments do
// not fit the shared block ends at once.
TEST(StartPlanE2E, ALaterInstanceAsTheInspectorForeseesIt) {
  InstanceApp app("instance.IntForm");
  app.StartFirst();
  ExpectParity({.name = "a later instance", .outcome = "forward"}, app.Launcher(), app.Java().Defaults(), {"7"});
  ExpectParity({.name = "a later instance with too long arguments", .outcome = "failure"}, app.Launcher(),
               app.Java().Defaults(), {std::string(1100, 'x')});
  EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
}

// The inspector takes the launcher's path as the launcher takes its own: relative, through
// "..", and (Linux) through a link, it finds the running first instance and reports the
// launcher's full path.
TEST(StartPlanE2E, TheLauncherPathIsTakenAsTheLauncherTakesItsOwn) {
  InstanceApp app("instance.IntForm");
  const fs::path executable = app.Launcher().Executable();
  const fs::path folder = executable.parent_path();
  fs::create_directories(folder / "sub");
  std::vector<std::string> forms = {
      executable.filename().string(), std::string(".") + Target().separator + executable.filename().string(),
      "sub" + std::string(1, Target().separator) + ".." + Target().separator + executable.filename().string()};
  if (!Target().windows) {
    fs::create_symlink(executable, folder / "sub" / "link");
    forms.push_back((folder / "sub" / "link").string());
  }
  app.StartFirst();
  LaunchOptions options = app.Java().Defaults();
  options.working_directory = folder;
  const std::string expected = JsonString(RunInspector({"--json", executable.string()}, options).out, "launcher");
  for (const std::string& form : forms) {
    const InspectorResult result = RunInspector({"--json", form}, options);
    EXPECT_EQ(JsonString(result.out, "outcome"), "forward") << form << "\n" << result.out << result.err;
    EXPECT_EQ(JsonString(result.out, "launcher"), expected) << form;
  }
  EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
}

}  // namespace
}  // namespace zev::test

namespace zev::test {
namespace {

// The "text" of each problem of that kind in an inspector's JSON report.
std::vector<std::string> ProblemTexts(const std::string& json, const std::string& kind) {
  std::vector<std::string> texts;
  const std::string marker = "\"kind\": \"" + kind + "\"";
  for (size_t at = json.find(marker); at != std::string::npos; at = json.find(marker, at + 1)) {
    texts.push_back(JsonString(json.substr(at), "text"));
  }
  return texts;
}

bool AnyHolds(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

// A mistake a new user makes, named in the launch trace and among the inspector's problems
// (or, for what the launcher never looks at, only there, as advice).
struct Mistake {
  const char* name = "";
  bool applies = true;  // the mistake exists on this target
  std::string app_name = "tool";
  std::string main_class = "zevtest.Hello";
  std::map<std::string, std::optional<std::string>> keys{};
  std::string application_lines{};
  std::string more_ini{};  // sections after the staged ones
  bool without_byte_order_mark = false;
  Extra extra = Extra::kNone;
  std::string ini_renamed_to{};  // the INI file's name is then this one
  std::string traced{};          // in the trace; empty: advice, the launcher is not started
  std::string kind;              // the problem's kind
  std::string named;             // in its text
};

void StageMistake(const JavaLauncher& java, const Mistake& mistake) {
  std::string ini = ReadFile(java.Launcher().Ini());
  for (const char* key : {"Minimum Version", "Maximum Version"}) {
    if (mistake.keys.contains(key)) ini.insert(ini.find('\n') + 1, std::string(key) + "=\n");
  }
  Row row{.keys = mistake.keys, .extra = mistake.extra};
  ini = EditedIni(ini, row, java.Root()) + mistake.more_ini;
  if (mistake.without_byte_order_mark && ini.starts_with("\xEF\xBB\xBF")) ini.erase(0, 3);
  java.Launcher().WriteIni(ini);
  // The stand-in runtime tells its version as a real one does.
  if (Target().windows) WriteFile(java.Runtime() / "release", "JAVA_VERSION=\"17.0.2\"\n");
  StageExtra(java, row);
  if (Target().windows && mistake.extra == Extra::kRuntimeBeside) {
    WriteFile(java.Launcher().Folder() / kOwnRuntimeSubfolder / "release", "JAVA_VERSION=\"17.0.2\"\n");
  }
  if (!mistake.ini_renamed_to.empty())
    fs::rename(java.Launcher().Ini(), java.Launcher().Folder() / mistake.ini_renamed_to);
}

TEST(StartPlanE2E, MistakesAreNamedInTheTraceAndByTheInspector) {
  const bool windows = Target().windows;
  const std::string sep(1, Target().separator);
  const Mistake mistakes[] = {
      {.name = "a class path entry that matches nothing",
       .keys = {{"Class Path", "lib" + sep + "a.jar"}},
       .traced = "class path: \"lib" + sep + "a.jar\" matches nothing (looked for ",
       .kind = "class path entry",
       .named = windows ? "starts with a backslash: \\lib\\a.jar" : "\"lib/a.jar\" matches nothing"},
      {.name = "a Library Path folder that does not exist",
       .application_lines = "",
       .more_ini = "[Java Runtime Environment+]\nLibrary Path=nolib\n",
       .traced = "library path: folder \"nolib\" does not exist",
       .kind = "library folder",
       .named = "the folder \"nolib\" does not exist"},
      {.name = "a splash image that is not there",
       .more_ini = "[Display]\nSplash Screen=missing.png\n",
       .traced = "missing.png does not exist",
       .kind = "splash image",
       .named = sep + "missing.png"},
      {.name = "Minimum Version above Maximum Version",
       .keys = {{"Minimum Version", "18"}, {"Maximum Version", "11"}},
       .traced = "Minimum Version 18.0 is above Maximum Version 11:",
       .kind = "version limits",
       .named = "is above Maximum Version 11"},
      {.name = "a remembered runtime outside the limits",
       .keys = {{"Minimum Version", "99"}},
       .traced = "the remembered runtime ",
       .kind = "runtime version",
       .named = "is version 17."},
      {.name = "a runtime beside the launcher outside the limits",
       .keys = {{"JRE Path", std::nullopt}, {"Minimum Version", "99"}},
       .extra = Extra::kRuntimeBeside,
       .traced = "the runtime beside the launcher ",
       .kind = "runtime version",
       .named = "is version 17."},
      {.name = "the INI file's name in another case",
       .applies = !windows,
       .app_name = "MyTool",
       .ini_renamed_to = "mytool.ini",
       .traced = "mytool.ini differs from its name only in letter case",
       .kind = "INI file name",
       .named = "rename it to MyTool.ini"},
      {.name = "single instance without secondaryMain",
       .applies = !windows,
       .main_class = "instance.NoSecondary",
       .application_lines = "Single Instance=yes",
       .kind = "single instance",
       .named = "has no static secondaryMain"},
      {.name = "UTF-8 without a byte-order mark",
       .applies = windows,
       .application_lines = "Cmd=caf\xC3\xA9",
       .without_byte_order_mark = true,
       .kind = "encoding",
       .named = "UTF-16 with a byte-order mark"},
  };
  for (const Mistake& mistake : mistakes) {
    if (!mistake.applies) continue;
    SCOPED_TRACE(mistake.name);
    const JavaLauncher java({.main_class = mistake.main_class, .application_lines = mistake.application_lines},
                            mistake.app_name);
    StageMistake(java, mistake);
    LaunchOptions options = java.Defaults();
    options.working_directory = java.Root();
    const std::vector<std::string> problems =
        ProblemTexts(InspectStaged(java.Launcher(), {}, options).out, mistake.kind);
    EXPECT_TRUE(AnyHolds(problems, mistake.named)) << testing::PrintToString(problems);
    if (mistake.traced.empty()) {
      EXPECT_NE(InspectStaged(java.Launcher(), {}, options).out.find("\"advice\": true"), std::string::npos);
      continue;
    }
    const fs::path trace = java.Root() / "trace.txt";
    options.environment["ZEVLAUNCH_TRACE"] = trace.string();
    Launch(java.Launcher(), options);
    EXPECT_NE(ReadFile(trace).find(mistake.traced), std::string::npos) << ReadFile(trace);
  }
}

// Every rejected runtime of the search is named by its folder and version, not only by the
// reason; the text report leaves out the settings that are not set unless asked.
TEST(StartPlanE2E, TheReportNamesEachRuntimeAndLeadsWithWhatIsSet) {
  const JavaLauncher java({.main_class = "zevtest.Hello"});
  std::string ini = ReadFile(java.Launcher().Ini());
  ini.insert(ini.find('\n') + 1, "Minimum Version=99\n");
  java.Launcher().WriteIni(EditedIni(ini, {.keys = {{"JRE Path", std::nullopt}}}, java.Root()));
  const std::string json = InspectStaged(java.Launcher()).out;
  size_t with_version = 0;
  for (size_t at = json.find("\"reason\": \"rejected: outside the version limits\""); at != std::string::npos;
       at = json.find("\"reason\": \"rejected: outside the version limits\"", at + 1)) {
    const std::string entry = json.substr(json.rfind('{', at), at - json.rfind('{', at));
    EXPECT_EQ(entry.find("\"folder\": \"\""), std::string::npos) << entry;
    // A registration without a readable version has none to show.
    if (entry.find("\"version\": \"\"") == std::string::npos) ++with_version;
  }
  if (Target().runtime_installed) {
    EXPECT_GT(with_version, 0u) << json;
  }
  const std::string text = RunInspector({java.Launcher().Executable().string()}).out;
  const std::string all = RunInspector({"--all", java.Launcher().Executable().string()}).out;
  EXPECT_EQ(text.find("(not set)"), std::string::npos) << text;
  EXPECT_NE(text.find("--all lists them"), std::string::npos) << text;
  EXPECT_NE(all.find("(not set)"), std::string::npos) << all;
  EXPECT_NE(json.find("\"source\": \"not set\""), std::string::npos) << "JSON keeps them all";
}

}  // namespace
}  // namespace zev::test
