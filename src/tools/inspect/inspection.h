// What the launcher would do with its INI file, found by the launcher's own code without
// loading a JVM library, starting a VM, showing a window or writing anything.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
  std::u16string source{};    // "JRE Path", "beside the launcher", "installed runtimes", ...
  std::u16string folder{};    // the candidate's folder; empty for a source line
  std::u16string version{};
  std::u16string kind{};      // "JDK", "JRE"
  std::u16string vendor{};
  std::u16string library{};   // the JVM library it offers
  bool taken = false;
  std::u16string reason{};    // why it was taken or passed over
};

// How the start would end.
enum class Outcome {
  kLaunch,          // the VM would be created and main called
  kHandOver,        // the paired launcher would be started
  kForward,         // a first instance runs: the arguments would be handed to it
  kDialog,          // no runtime: the JRE-not-found dialog would appear
  kFailure,         // a failure would be shown and the start would end
};

struct JavaCommand {
  std::u16string working_folder;
  std::vector<std::pair<std::u16string, std::u16string>> environment;  // set in this order
  std::vector<std::u16string> words;  // the program, then its arguments
};

struct Inspection {
  LaunchContext context;
  bool ini_exists = false;
  std::u16string per_user_file;  // empty when the application has none (a service)
  bool per_user_file_exists = false;
  std::vector<std::u16string> command_line_arguments;  // as the launcher would split them
  std::vector<InspectedSetting> settings;
  std::vector<IniFinding> findings;
  std::u16string single_instance;  // what single instance would do
  std::vector<SearchLine> search;
  std::u16string jvm_library;      // the chosen JVM library; empty when none
  std::u16string pair_product;     // kHandOver: the program started instead
  std::u16string requirement;      // kDialog: the dialog's message
  std::u16string download_page;    // the page the dialog's link would open
  std::vector<std::u16string> jvm_options;
  std::vector<std::u16string> java_arguments;  // as main would receive them
  std::u16string main_class;       // dotted
  OutputSettings output;           // the file names after date pictures
  std::u16string splash;
  bool native_splash = false;      // the runtime's splash library would show the image
  std::optional<JavaCommand> java_command;
  std::vector<std::u16string> not_checked;
  std::vector<std::u16string> messages;  // the failures the launcher would show, in order
  Outcome outcome = Outcome::kLaunch;
};

// Inspects the launcher at `launcher_path` as started with `arguments` (the words after its
// name). On Windows they are joined into a command line with the standard quoting and split
// again by the launcher's own tokenizer, as the launcher would receive them.
Inspection Inspect(const std::u16string& launcher_path, const std::vector<std::u16string>& arguments);

// Whether the start would go ahead (a launch, a hand-over or a forwarded request).
bool GoesAhead(Outcome outcome);

// The outcome's name in the report ("launch", "hand-over", ...).
std::u16string OutcomeName(Outcome outcome);

}  // namespace zev::inspect
