// Assembling the JVM option list: class path, VM parameters, output settings and the "Cmd"
// words.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/launch_context.h"
#include "config/launch_target.h"
#include "config/settings_readers.h"
#include "options/class_path.h"
#include "options/jvm_option_list.h"
#include "options/passable_paths.h"
#include "os/memory.h"
#include "text/failure.h"

namespace zev {

// What the option assembly fills in besides the option list.
struct JavaLaunch {
  JvmOptionList options;
  OutputSettings output;
  std::u16string extra_arguments;       // "Cmd" as read
  uint64_t java_thread_stack_size = 0;  // bytes, from "-Xss"; 0: the platform's default
  // Linux, for the trace: the class path names files by bytes that are not UTF-8 (a folder
  // named in another encoding). The VM decodes java.class.path in the locale's encoding, so
  // such entries may not load.
  bool class_path_not_utf8 = false;
  std::u16string class_path;  // as assembled: each entry followed by the list separator
  // The class path entries that name nothing on disk (traced; the inspector names them).
  std::vector<ClassPathMiss> class_path_misses;
};

// What the assembly reads besides the settings: the INI file, the launcher's executable
// (for relative class path entries and "Embedded Jar") and the memory figures of the
// percentage forms. Without figures, the machine is asked for them when the first
// percentage form needs them (asking costs a few dozen system calls, and most starts have
// no such form).
struct OptionSources {
  std::u16string ini_path;
  std::u16string executable_path;
  std::optional<os::MemoryStatus> memory;
  NarrowTextRules narrowing{};  // how paths that the JVM's narrow text lacks letters for are given
  LaunchTarget target{};        // the program: its jar leads the class path, its module is the root
};

// Adds the class path option (the main jar first), the module options of the target and
// "Module Path", and the VM parameters to launch.options, reads the output settings and
// appends the "Cmd" words to `java_arguments`. Failure 215 when the main jar does not exist
// (nothing is added then; the launch ends). Failure 209 when the class path is empty, except
// for a module, whose classes need none; nothing but the class path is read then, and the
// start goes on. Failure 232 when a path of the class path, the module path or a -D option
// cannot be passed in the JVM's narrow text (no short form fits it): the launch ends.
std::optional<Failure> AssembleJvmOptionsFrom(const OptionSources& sources, JavaLaunch& launch,
                                              std::vector<std::u16string>& java_arguments);

// Whether the start goes on after the assembly failed: a missing class path is reported and
// the VM started all the same; a path the VM could not be given ends the launch.
bool StartGoesOn(const Failure& failure);

// AssembleJvmOptionsFrom with the launcher's INI file and executable; the machine's memory
// is asked for when a percentage form needs it. A silent failure when the INI path cannot
// be formed (nothing is read then).
std::optional<Failure> AssembleJvmOptions(const LaunchContext& context, const LaunchTarget& target, JavaLaunch& launch,
                                          std::vector<std::u16string>& java_arguments);

// "-Dsun.java.command=" with what the java command puts there, by which JDK tools (jps,
// jcmd, JFR) name the program: the target's name (the class, the jar's path, module[/class])
// and the Java arguments, joined by spaces. Nothing when the options already set it.
std::optional<std::u16string> JavaCommandOption(const LaunchTarget& target,
                                                const std::vector<std::u16string>& java_arguments,
                                                const JvmOptionList& options);

}  // namespace zev
