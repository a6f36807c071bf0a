// The runtimes installed on the machine: the vendors' registry keys on Windows, the runtime
// folders under the search roots on Linux, filtered by the configured limits and ranked by
// the configured preferences.
#pragma once
#include <optional>
#include <string>

#include "config/launcher_configuration.h"

namespace zev {

struct InstalledRuntime {
  std::u16string folder;   // runtime folder, ending with a separator
  bool hand_over = false;  // found only among the 32-bit registrations: start the Pair Product
};

// The best installed runtime for the settings, or nothing.
std::optional<InstalledRuntime> FindInstalledRuntime(const LauncherSettings& settings);

}  // namespace zev
