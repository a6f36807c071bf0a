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
  std::string outcome;  // the inspector's verdict, which the launcher bears out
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
  const fs::path root = java.Root();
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
  EXPECT_EQ(inspected.exit_code, launcher_went_ahead ? 0u : 1u)
      << "launcher ended with " << launched.exit_code << "\n" << launched.AllTexts() << json;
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
      {.name = "no class path", .keys = {{"Class Path", std::nullopt}}, .extra = Extra::kClassFilesInWorkingFolder,
       .outcome = "launch"},
      {.name = "a class path entry that matches nothing", .keys = {{"Class Path", "missing" + sep + "*.jar"}},
       .extra = Extra::kClassFilesInWorkingFolder, .outcome = "launch"},
      // The search goes on: to the machine's runtimes where there are some, else the dialog.
      {.name = "a missing runtime", .keys = {{"JRE Path", "$ROOT" + sep + "gone"}},
       .outcome = Target().runtime_installed ? "launch" : "dialog"},
      {.name = "no runtime qualifies: the dialog", .keys = {{"JRE Path", std::nullopt}, {"Minimum Version", "99"}},
       .outcome = "dialog"},
      {.name = "a runtime beside the launcher", .keys = {{"JRE Path", std::nullopt}}, .extra = Extra::kRuntimeBeside,
       .outcome = "launch"},
      {.name = "a hand-over", .keys = {{"JRE Path", "$ROOT" + sep + "other"}},
       .application_lines = "Pair Product=tool32" + Target().executable_suffix, .extra = Extra::kOtherBitnessRuntime,
       .outcome = "hand-over"},
      {.name = "a runtime of the other bitness and no paired launcher", .keys = {{"JRE Path", "$ROOT" + sep + "other"}},
       .extra = Extra::kOtherBitnessRuntime, .outcome = "failure"},
      {.name = "a JVM library without its JNI entry",
       .keys = Target().windows ? std::map<std::string, std::optional<std::string>>{}
                                : std::map<std::string, std::optional<std::string>>{{"JRE Path", "$ROOT/broken"}},
       .extra = Extra::kNoCreateVmRuntime, .standin_variant = "no_create_vm", .outcome = "failure"},
      // Started outside the service control manager; single instance never applies to one.
      {.name = "a service", .application_lines = "Application Type=service\nSingle Instance=yes", .outcome = "launch"},
  };
  for (const Row& row : rows) {
    const JavaLauncher java(
        {.main_class = "zevtest.Hello", .application_lines = row.application_lines, .standin_variant = row.standin_variant});
    // The key the row changes is in the staged INI, so that it can be edited.
    std::string ini = ReadFile(java.Launcher().Ini());
    if (row.keys.contains("Minimum Version")) ini.insert(ini.find('\n') + 1, "Minimum Version=\n");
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
  std::vector<std::string> forms = {executable.filename().string(),
                                    std::string(".") + Target().separator + executable.filename().string(),
                                    "sub" + std::string(1, Target().separator) + ".." + Target().separator +
                                        executable.filename().string()};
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
