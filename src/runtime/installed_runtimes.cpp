#include "runtime/installed_runtimes.h"

namespace zev {

std::optional<InstalledRuntime> FindInstalledRuntime(const LauncherSettings&) { return std::nullopt; }

}  // namespace zev
