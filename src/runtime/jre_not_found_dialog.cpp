#include "runtime/jre_not_found_dialog.h"

namespace zev {

RuntimeFolderChoice AskUserForRuntime(const LauncherSettings&) { return {}; }

}  // namespace zev
