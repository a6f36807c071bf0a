#include "options/jvm_options.h"

#include "app/command_line.h"
#include "app/messages.h"
#include "app/paths.h"
#include "config/launcher_configuration.h"
#include "config/settings_store.h"
#include "options/class_path.h"
#include "options/memory_options.h"
#include "options/path_list.h"
#include "options/vm_parameters.h"
#include "os/environment.h"

namespace zev {

namespace {

// The class path option. The VM reads an empty last element of the list as the current
// directory, so the separator after the last entry is left out: the class path names only
// what the configuration names.
std::u16string ClassPathOption(std::u16string class_path) {
  if (!class_path.empty() && class_path.back() == ListSeparatorOf(kNativePathStyle)) class_path.pop_back();
  return u"-Djava.class.path=" + class_path;
}

// Every VM parameter unquoted and with its memory form resolved; references are expanded
// later, so a variable that holds spaces stays one option.
void AddVmParameters(SettingsStore& store, const os::MemoryStatus& memory, JavaLaunch& launch,
                     std::vector<std::u16string>& options) {
  const std::u16string value = store.GetValue(kSectionRuntime, u"Virtual Machine Parameters");
  for (const std::u16string& parameter : SplitVmParameters(value)) {
    options.push_back(ApplyMemoryForms(UnquoteParameter(parameter), memory, launch.java_thread_stack_size));
  }
}

// One redirected stream: its file name (expanded) and whether it is appended to. The flag
// is only ever set here.
void ReadStream(SettingsStore& store, std::u16string_view file_key, std::u16string_view append_key,
                std::u16string& file, bool& append) {
  file = store.GetValue(kSectionApplication, file_key);
  if (!file.empty()) file = os::ExpandEnvironmentStrings(file);
  if (store.GetValue(kSectionApplication, append_key) == u"yes") append = true;
}

// The "Cmd" words behind the command line's. Empty words are dropped here, unlike on the
// command line.
void AddExtraArguments(SettingsStore& store, JavaLaunch& launch, std::vector<std::u16string>& java_arguments) {
  launch.extra_arguments = store.GetValue(kSectionApplication, u"Cmd");
  if (launch.extra_arguments.empty()) return;
  for (std::u16string& word : Tokenize(os::ExpandEnvironmentStrings(launch.extra_arguments))) {
    if (!word.empty()) java_arguments.push_back(std::move(word));
  }
}

}  // namespace

bool AssembleJvmOptionsFrom(const OptionSources& sources, JavaLaunch& launch,
                            std::vector<std::u16string>& java_arguments) {
  LayeredSettingsStore store(sources.ini_path);
  const std::u16string class_path = AssembleClassPath(store, sources.executable_path);
  if (class_path.empty()) {
    ShowError(kStrNoClassPath);
    return false;
  }
  std::vector<std::u16string> options{ClassPathOption(class_path)};
  AddVmParameters(store, sources.memory, launch, options);
  for (const std::u16string& option : options) launch.options.Append(os::ExpandEnvironmentStrings(option));
  ReadStream(store, u"Output File", u"Output Append", launch.output.output_file, launch.output.output_append);
  ReadStream(store, u"Error File", u"Error Append", launch.output.error_file, launch.output.error_append);
  AddExtraArguments(store, launch, java_arguments);
  return true;
}

bool AssembleJvmOptions(JavaLaunch& launch, std::vector<std::u16string>& java_arguments) {
  const std::optional<std::u16string> executable_path = ModulePath();
  if (!executable_path) return false;
  const std::optional<std::u16string> ini_path = IniPathOf(*executable_path);
  if (!ini_path) return false;
  return AssembleJvmOptionsFrom({*ini_path, *executable_path, os::QueryMemoryStatus()}, launch, java_arguments);
}

}  // namespace zev
