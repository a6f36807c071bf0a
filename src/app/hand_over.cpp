#include "app/hand_over.h"

namespace zev {

int32_t HandOverToPairedLauncher(const LauncherSettings&) { return 0; }

}  // namespace zev
