// Runtime discovery: which JVM library this launcher loads, or whether the start is handed
// over to a paired launcher.
#pragma once
#include <string>

#include "config/launcher_configuration.h"

namespace zev {

struct RuntimeChoice {
  std::u16string jvm_library_path;  // full path of the chosen JVM library; empty: none found
  bool hand_over = false;           // start the Pair Product instead of a runtime
  bool chosen_by_user = false;      // the library came from the JRE-not-found dialog
  std::u16string chosen_folder;     // the folder the user confirmed there, ending with a separator
};

// Tries the stored "JRE Path", a runtime beside the launcher, the installed runtimes and
// last the JRE-not-found dialog. False when nothing yields a library (the user cancelled
// the dialog, or it could not be shown).
bool DiscoverRuntime(const LauncherSettings& settings, RuntimeChoice& choice);

}  // namespace zev
