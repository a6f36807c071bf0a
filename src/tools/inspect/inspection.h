// What the launcher would do with its INI file: the launcher's own start plan, made in
// look-only mode (it loads the JVM library as the launcher does, but starts no VM, shows no
// window and writes nothing), and what the inspector finds around it.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/start_plan.h"
#include "config/launch_context.h"
#include "config/setting_reads.h"
#include "config/settings_readers.h"
#include "tools/inspect/ini_check.h"

namespace zev::inspect {

struct InspectedSetting {
  std::u16string section;
  std::u16string key;
  std::u16string value;
  SettingSource source = SettingSource::kNowhere;
  std::u16string file;  // where it was read
};

// One line of the runtime search: a source looked at, or a candidate it named.
struct SearchLine {
  std::u16string source{};  // "JRE Path", "beside the launcher", "installed runtimes", ...
  bool candidate = false;   // a runtime it named, not the source itself
  std::u16string folder{};  // the candidate's folder; empty for a source line
  std::u16string version{};
  std::u16string kind{};  // "JDK", "JRE"
  std::u16string vendor{};
  std::u16string library{};  // the JVM library it offers
  bool taken = false;
  std::u16string reason{};  // why it was taken or passed over
};

// How the start would end: the plan's outcome.
using Outcome = StartOutcome;

struct JavaCommand {
  std::u16string working_folder;
  std::vector<std::pair<std::u16string, std::u16string>> environment;  // set in this order
  std::vector<std::u16string> words;                                   // the program, then its arguments
};

// What the runtime would be asked to start, in which of the java command's forms, and how
// the settings that name it combine.
struct InspectedProgram {
  std::u16string form;         // "class", "jar" (java -jar), "module" (java -m)
  std::u16string name;         // as the runtime's launcher helper gets it: the class, the jar's path, module[/class]
  std::u16string main_jar;     // "Main Jar" as a path; empty when not set
  std::u16string main_module;  // "Main Module" as written; empty when not set
  std::vector<std::u16string> notes;
  // The main method the runtime would call, as read from the class files ("instance
  // main(String[]) of app.Main"); empty when the inspector could not read them.
  std::u16string main_method;
  // The attributes of the main jar's manifest the runtime applies in jar mode ("Add-Opens:
  // java.base/java.lang"), and whether it applies them (jar mode) or not (a Main Class is set).
  std::vector<std::u16string> manifest;
  bool manifest_read = false;  // the jar's manifest could be read
  bool manifest_applied = false;
};

// What a service would do under its service manager (Application Type=service).
struct ServiceInspection {
  std::u16string stop_method{};  // "Service Stop Method" as written; empty: System.exit(0)
  // Which form of it the main class's class file declares: "(String[])", "()", "none"; empty
  // when no method is named or the class file was not read.
  std::u16string stop_form{};
  uint32_t stop_timeout_seconds = ServiceStopSettings::kDefaultServiceStopSeconds;
  std::u16string stop_request{};  // what a stop request would do, in a sentence
};

struct Inspection {
  LaunchContext context;
  bool ini_exists = false;
  std::u16string per_user_file;  // empty when the application has none (a service)
  bool per_user_file_exists = false;
  std::vector<std::u16string> command_line_arguments;  // as the launcher would split them
  std::vector<InspectedSetting> settings;
  std::vector<IniFinding> findings;
  std::u16string single_instance;    // what single instance would do
  std::u16string app_user_model_id;  // the taskbar identity the process would get
  std::vector<SearchLine> search;
  std::u16string jvm_library;    // the chosen JVM library; empty when none
  std::u16string pair_product;   // kHandOver: the program started instead
  std::u16string requirement;    // kDialog: the dialog's message
  std::u16string download_page;  // kDialog: the page its link would open
  std::vector<std::u16string> jvm_options;
  std::vector<std::u16string> java_arguments;  // as main would receive them
  std::u16string main_class;                   // dotted; empty when the jar's manifest or the module names it
  InspectedProgram program;
  OutputSettings output;  // the file names after date pictures
  std::u16string splash;
  bool native_splash = false;  // the runtime's splash library would show the image
  std::optional<JavaCommand> java_command;
  std::vector<std::u16string> not_checked;
  std::vector<std::u16string> messages;      // the failures the launcher would show, in order
  std::optional<ServiceInspection> service;  // a service: what its manager would see
  Outcome outcome = Outcome::kLaunch;
  StartPlan plan;  // the launcher's own plan of the start, which all of the above reports
};

// Which launcher the plan's message sink makes it: "gui", "console" or "linux", and what
// that means for its user.
std::u16string LauncherKindName(MessageSink sink);
std::u16string LauncherKindText(MessageSink sink);

// Inspects the launcher at `launcher_path` as started with `arguments` (the words after its
// name). The path is taken as the launcher would find its own (os::ModulePathOf). On
// Windows the arguments are joined into a command line with the standard quoting and split
// again by the launcher's own tokenizer, as the launcher would receive them.
Inspection Inspect(const std::u16string& launcher_path, const std::vector<std::u16string>& arguments);

}  // namespace zev::inspect
