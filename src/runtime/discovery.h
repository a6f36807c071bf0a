// Runtime discovery: which JVM library this launcher loads, or whether the start is handed
// over to a paired launcher.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "config/launch_context.h"
#include "config/launcher_configuration.h"
#include "runtime/discovery_notes.h"
#include "runtime/installed_runtimes.h"
#include "runtime/jre_not_found_dialog.h"

namespace zev {

struct RuntimeChoice {
  std::u16string jvm_library_path;  // full path of the chosen JVM library; empty: none found
  bool hand_over = false;           // start the Pair Product instead of a runtime
  bool chosen_by_user = false;      // the library came from the JRE-not-found dialog
  std::u16string chosen_folder;     // the folder the user confirmed there, ending with a separator
  DiscoveryStep found_by = DiscoveryStep::kStoredRuntime;  // the source that yielded the library
};

// Tries the stored "JRE Path", a runtime beside the launcher, the installed runtimes, the
// other runtimes and last the JRE-not-found dialog. False when nothing yields a library (the
// user cancelled the dialog, or it could not be shown). Every source and candidate is noted
// (runtime/discovery_notes.h).
bool DiscoverRuntime(const LaunchContext& context, const LauncherSettings& settings, RuntimeChoice& choice);

// Where DiscoverRuntime looks, given explicitly so that each source can be staged.
struct RuntimeSources {
  // The launcher's folder, ending with a separator; nothing skips the search beside the
  // launcher.
  std::optional<std::u16string> launcher_folder;
  std::function<std::optional<InstalledRuntime>(const LauncherSettings&)> find_installed;
  std::function<std::optional<InstalledRuntime>(const LauncherSettings&)> find_other;
  // Empty: the dialog is not shown (discovery notes that it would be, and fails).
  std::function<RuntimeFolderChoice(const LauncherSettings&)> ask_user;
};

// The sources the launcher of `context` uses. A caller that must not show the dialog (the
// inspector) empties ask_user.
RuntimeSources StandardRuntimeSources(const LaunchContext& context);

// DiscoverRuntime over the given sources.
bool DiscoverRuntimeFrom(const LauncherSettings& settings, const RuntimeSources& sources, RuntimeChoice& choice);

// The hand-over flag for a library found in the stored runtime or chosen by the user: set
// when a Pair Product is configured and the library is an image of the other bitness (a
// 32-bit one for the 64-bit launcher, a 64-bit one for the 32-bit launcher).
bool NeedsPairedLauncher(const LauncherSettings& settings, const std::u16string& jvm_library_path);

}  // namespace zev
