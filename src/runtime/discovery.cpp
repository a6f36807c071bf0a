#include "runtime/discovery.h"

namespace zev {

// No source of runtimes is wired in yet: discovery finds nothing, and the launch ends as if
// the user had cancelled the JRE-not-found dialog.
bool DiscoverRuntime(const LauncherSettings&, RuntimeChoice&) { return false; }

}  // namespace zev
