// The process's identity on the Windows taskbar: the App User Model ID that Windows groups,
// pins and starts again the windows of a process by. Without one, Windows takes the
// executable's path.
#pragma once
#include <string>
#include <string_view>

namespace zev::os {

// Gives the process the explicit App User Model ID `id` (before it shows a window, so that
// every window carries it). Empty when it was set; otherwise why not, for the trace.
// Windows: shell32, loaded from the system folder for this call. Linux: nothing to set.
std::u16string SetProcessAppUserModelId(std::u16string_view id);

}  // namespace zev::os
