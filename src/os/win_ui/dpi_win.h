// How Windows scales the process's windows (the DPI awareness its manifest declares), and
// the DPI a window is shown at. Windows 10 1607 and later tell both per thread and window;
// on earlier systems a process is system-aware or unaware, at the screen's one DPI. The
// functions come from user32 when it has them, so the launcher still starts on Windows 7.
// Windows only.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include "os/win32.h"

namespace zev::os {

enum class WindowScaling {
  kUnaware,       // Windows stretches the window's bitmap
  kSystem,        // the DPI of the primary monitor at sign-in, everywhere
  kPerMonitor,    // each window follows its monitor's DPI itself (WM_DPICHANGED)
  kPerMonitorV2,  // as per-monitor, and Windows scales dialogs and non-client areas
};

inline constexpr UINT kDefaultDpi = 96;

// The scaling of the calling thread's windows.
WindowScaling ThreadWindowScaling();

// Whether the thread's windows must follow their monitor's DPI.
inline bool FollowsMonitorDpi(WindowScaling scaling) {
  return scaling == WindowScaling::kPerMonitor || scaling == WindowScaling::kPerMonitorV2;
}

// The DPI `window` is shown at: its monitor's for a per-monitor aware thread, the system's
// otherwise.
UINT WindowDpi(HWND window);

// The system DPI: the one dialogs are laid out at when they are created.
UINT SystemDpi();

// A length in pixels at 96 DPI (or at `from`), at `dpi`.
inline int ScaleToDpi(int length, UINT dpi, UINT from = kDefaultDpi) {
  return ::MulDiv(length, static_cast<int>(dpi), static_cast<int>(from));
}

}  // namespace zev::os
