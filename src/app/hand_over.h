// Handing the start over to the paired launcher ("Pair Product").
#pragma once
#include <cstdint>

#include "config/launcher_configuration.h"

namespace zev {

// Starts the Pair Product with this launcher's own command line. With "Pair Return Code"
// waits for it and returns its exit code (0 when it could not be started or its code
// cannot be read); otherwise returns 0 at once.
int32_t HandOverToPairedLauncher(const LauncherSettings& settings);

}  // namespace zev
