// What the runtime is asked to start, in one of the java command's three forms: a main class
// on the class path (java -cp ... Class), a runnable jar (java -jar app.jar, its manifest
// naming the main class and what the runtime grants it), a module (java -p mods -m
// module[/class]). Decided from the settings alone, before a runtime is touched.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/launcher_configuration.h"

namespace zev {

enum class MainForm : uint8_t {
  kClass,   // "Main Class", also when a "Main Jar" is named beside it
  kJar,     // "Main Jar" without "Main Class": the jar's manifest names the class
  kModule,  // "Main Module": the module's descriptor names the class, or module/class does
};

struct LaunchTarget {
  MainForm form = MainForm::kClass;
  std::u16string main_class;   // slash form; empty unless the form is kClass
  std::u16string main_jar;     // "Main Jar" resolved against the launcher's folder; empty when not set
  std::u16string main_module;  // "Main Module" as written (module or module/class); empty when not set

  // How the runtime's own launcher helper and sun.java.command name the program, as java
  // does: the dotted class, the jar's path, or module[/class].
  std::u16string ProgramName() const;
  // The module named by "Main Module", without its class.
  std::u16string ModuleName() const;
};

// The form and names the settings give. "Main Jar" is taken as a path beside the launcher:
// an absolute one as written, any other from `launcher_folder` (with or without a leading
// separator), never from the current directory. "Main Module" wins over the other two (the jar then
// only leads the class path, and "Main Class" is not used); "Main Class" wins over the jar's
// manifest.
LaunchTarget LaunchTargetOf(const LauncherSettings& settings, std::u16string_view launcher_folder);

// The form's name for the trace and the inspector: "class", "jar", "module".
std::u16string_view MainFormName(MainForm form);

}  // namespace zev
