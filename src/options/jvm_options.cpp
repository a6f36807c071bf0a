#include "options/jvm_options.h"

#include "config/settings_readers.h"
#include "options/class_path.h"
#include "options/memory_options.h"
#include "options/vm_parameters.h"
#include "os/environment.h"
#include "os/files/folders.h"
#include "os/text.h"
#include "os/trace.h"
#include "util/path.h"
#include "util/tokenizer.h"
#include "util/utf.h"

namespace zev {

namespace {

// The class path option. The VM reads an empty last element of the list as the current
// directory, so the separator after the last entry is left out: the class path names only
// what the configuration names.
std::u16string ClassPathOption(std::u16string class_path) {
  if (!class_path.empty() && class_path.back() == ListSeparatorOf(kNativePathStyle)) class_path.pop_back();
  return u"-Djava.class.path=" + class_path;
}

// The module-path option of "Module Path" (`setting`, as written); nothing when the key is
// not set or names nothing that exists.
std::optional<Failure> AddModulePath(const OptionSources& sources, std::u16string_view setting, JavaLaunch& launch) {
  std::u16string module_path = ExpandPathList(setting, sources.executable_path);
  if (module_path.empty()) return std::nullopt;
  module_path.pop_back();  // the separator after the last entry
  if (std::optional<Failure> failure = MakeListPassable(module_path, sources.narrowing)) return failure;
  launch.options.Append(u"--module-path=" + module_path);
  return std::nullopt;
}

// The VM parameters, unquoted and with the module options the VM takes as one word joined;
// a --module-path of theirs gives way to "Module Path" when that is set.
std::vector<std::u16string> VmParameterWords(const std::u16string& ini_path, bool module_path_set) {
  std::vector<std::u16string> unquoted;
  for (const std::u16string& parameter : SplitVmParameters(ReadVmParameters(ini_path))) {
    unquoted.push_back(UnquoteParameter(parameter));
  }
  std::vector<std::u16string> words = JoinModuleOptions(std::move(unquoted));
  if (!module_path_set) return words;
  std::erase_if(words, [](const std::u16string& word) {
    const bool dropped = IsOption(word, u"--module-path");
    if (dropped) os::Trace(u"vm parameter ", os::Quoted(word), u" dropped: Module Path is set");
    return dropped;
  });
  return words;
}

// Every VM parameter with its memory form resolved, and then expanded, so a variable that
// holds spaces stays one option. A failure when an option cannot be given to the VM.
std::optional<Failure> AddVmParameters(const OptionSources& sources, bool module_path_set, JavaLaunch& launch) {
  std::optional<os::MemoryStatus> memory = sources.memory;
  for (const std::u16string& unquoted : VmParameterWords(sources.ini_path, module_path_set)) {
    if (!memory && HasPercentageForm(unquoted)) memory = os::QueryMemoryStatus();
    std::u16string option = os::ExpandEnvironmentStrings(
        ApplyMemoryForms(unquoted, memory.value_or(os::MemoryStatus{}), launch.java_thread_stack_size));
    if (std::optional<Failure> failure = MakeOptionPassable(option, sources.narrowing)) return failure;
    launch.options.Append(option);
  }
  return std::nullopt;
}

// The class path option, the list made passable first.
std::optional<Failure> AddClassPath(const OptionSources& sources, const std::u16string& class_path,
                                    JavaLaunch& launch) {
  launch.class_path_not_utf8 = HoldsUndecodableBytes(class_path);
  if (launch.class_path_not_utf8) {
    os::Trace(
        u"class path: names that are not UTF-8; the VM decodes java.class.path in the locale's encoding and "
        u"may not find those entries");
  }
  // The entries were expanded one by one; expanding the option again would alter a matched
  // file or the launcher's own path that holds a '%'.
  std::u16string class_path_option = ClassPathOption(class_path);
  if (std::optional<Failure> failure = MakeOptionPassable(class_path_option, sources.narrowing)) return failure;
  launch.options.Append(class_path_option);
  return std::nullopt;
}

// The output settings with their file names expanded. The append flags are only ever set
// here, never cleared.
void ReadExpandedOutputSettings(const std::u16string& ini_path, OutputSettings& output) {
  const OutputSettings read = ReadOutputSettings(ini_path);
  output.output_file = read.output_file.empty() ? read.output_file : os::ExpandEnvironmentStrings(read.output_file);
  output.error_file = read.error_file.empty() ? read.error_file : os::ExpandEnvironmentStrings(read.error_file);
  if (read.output_append) output.output_append = true;
  if (read.error_append) output.error_append = true;
}

// The "Cmd" words behind the command line's. Empty words are dropped here, unlike on the
// command line.
void AddExtraArguments(const std::u16string& ini_path, JavaLaunch& launch,
                       std::vector<std::u16string>& java_arguments) {
  launch.extra_arguments = ReadExtraArguments(ini_path);
  if (launch.extra_arguments.empty()) return;
  for (std::u16string& word : Tokenize(os::ExpandEnvironmentStrings(launch.extra_arguments))) {
    if (!word.empty()) java_arguments.push_back(std::move(word));
  }
}

}  // namespace

std::optional<Failure> AssembleJvmOptionsFrom(const OptionSources& sources, JavaLaunch& launch,
                                              std::vector<std::u16string>& java_arguments) {
  const LaunchTarget& target = sources.target;
  if (!target.main_jar.empty() && !os::NameExists(target.main_jar))
    return Failure(kStrMainClassNotFound, {target.main_jar});
  const std::u16string class_path =
      AssembleClassPath(sources.ini_path, sources.executable_path, &launch.class_path_misses, target.main_jar);
  for (const ClassPathMiss& miss : launch.class_path_misses) os::Trace(u"class path: ", DescribeClassPathMiss(miss));
  // A module's classes come from the module path; the class path is for the unnamed module.
  if (class_path.empty() && target.form != MainForm::kModule) return Failure(kStrNoClassPath);
  launch.class_path = class_path;
  if (!class_path.empty()) {
    if (std::optional<Failure> failure = AddClassPath(sources, class_path, launch)) return failure;
  }
  const std::u16string module_path_setting = ReadModulePathSetting(sources.ini_path);
  if (std::optional<Failure> failure = AddModulePath(sources, module_path_setting, launch)) return failure;
  // The main module is the boot layer's root, as java -m makes it.
  if (target.form == MainForm::kModule) launch.options.Append(u"-Djdk.module.main=" + target.ModuleName());
  if (std::optional<Failure> failure = AddVmParameters(sources, !module_path_setting.empty(), launch)) return failure;
  ReadExpandedOutputSettings(sources.ini_path, launch.output);
  AddExtraArguments(sources.ini_path, launch, java_arguments);
  return std::nullopt;
}

bool StartGoesOn(const Failure& failure) { return failure.id == kStrNoClassPath; }

std::optional<Failure> AssembleJvmOptions(const LaunchContext& context, const LaunchTarget& target, JavaLaunch& launch,
                                          std::vector<std::u16string>& java_arguments) {
  if (!context.ini_path) return Failure::Silent();
  OptionSources sources{*context.ini_path, context.module_path, std::nullopt};
  sources.target = target;
  return AssembleJvmOptionsFrom(sources, launch, java_arguments);
}

std::optional<std::u16string> JavaCommandOption(const LaunchTarget& target,
                                                const std::vector<std::u16string>& java_arguments,
                                                const JvmOptionList& options) {
  for (const std::string& option : options.Entries()) {
    if (IsOption(os::FromNarrow(option), u"-Dsun.java.command")) return std::nullopt;
  }
  std::u16string command = u"-Dsun.java.command=" + target.ProgramName();
  for (const std::u16string& argument : java_arguments) command += u' ' + argument;
  return command;
}

}  // namespace zev
