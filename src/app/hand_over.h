// Handing the start over to the paired launcher ("Pair Product").
#pragma once
#include <cstdint>
#include <string>

#include "config/launch_context.h"
#include "config/launcher_configuration.h"
#include "os/process.h"

namespace zev {

// The Pair Product's full path: as written when fully qualified, otherwise taken from the
// launcher's folder. Empty when none is configured.
std::u16string PairedLauncherPath(const LaunchContext& context, const LauncherSettings& settings);

// Starts `program` (PairedLauncherPath) with this launcher's own command line; not started
// when it cannot be, or when `program` is empty.
os::ChildProcess StartPairedLauncher(const std::u16string& program);

// With "Pair Return Code" waits for the started paired launcher and returns its exit code
// (0 when it was not started or its code cannot be read); otherwise returns 0 at once.
int32_t PairedLauncherResult(const LauncherSettings& settings, os::ChildProcess& paired);

// Both of the above.
int32_t HandOverToPairedLauncher(const std::u16string& program, const LauncherSettings& settings);

}  // namespace zev
