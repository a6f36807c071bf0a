// The "JRE Not Found" dialog: tells the user which runtime the application needs and lets
// them browse for a runtime folder.
#pragma once
#include <string>

#include "config/launcher_configuration.h"

namespace zev {

struct RuntimeFolderChoice {
  bool confirmed = false;
  std::u16string folder;   // the chosen folder, ending with a separator
  std::u16string library;  // the JVM library found in it
};

// Shows the dialog (Linux: the requirement message on standard error, counted as
// cancelled). Not confirmed when the user cancels or the dialog cannot be shown.
RuntimeFolderChoice AskUserForRuntime(const LauncherSettings& settings);

}  // namespace zev
