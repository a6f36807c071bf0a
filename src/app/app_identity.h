// The start step that gives the process the application's own taskbar identity ("App User
// Model ID"), before the launcher or the Java program shows a window.
#pragma once

#include "config/launch_context.h"

namespace zev {

// Reads "App User Model ID" and, when it is set and valid, makes it the process's explicit
// App User Model ID; an invalid value is ignored. Either way the trace says what happened.
// Nothing is shown: the application starts all the same.
void SetAppIdentity(const LaunchContext& context);

}  // namespace zev
