#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/win_ui/dpi_win.h"

#include "os/library.h"
#include "os/win_ui/gdi_win.h"

namespace zev::os {

namespace {

using Context = void*;  // DPI_AWARENESS_CONTEXT
using GetThreadContext = Context(WINAPI*)();
using GetAwareness = int(WINAPI*)(Context);
using ContextsEqual = BOOL(WINAPI*)(Context, Context);
using GetWindowDpi = UINT(WINAPI*)(HWND);
using GetSystemDpi = UINT(WINAPI*)();

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and DPI_AWARENESS_PER_MONITOR_AWARE.
const Context kPerMonitorV2Context = reinterpret_cast<Context>(static_cast<INT_PTR>(-4));
constexpr int kPerMonitorAwareness = 2;
constexpr int kSystemAwareness = 1;

template <typename Function>
Function User32Function(const char* name) {
  return LookupFunction<Function>(::GetModuleHandleW(L"user32.dll"), name);
}

UINT ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? gdi::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

WindowScaling ThreadWindowScaling() {
  static const auto get_context = User32Function<GetThreadContext>("GetThreadDpiAwarenessContext");
  static const auto get_awareness = User32Function<GetAwareness>("GetAwarenessFromDpiAwarenessContext");
  static const auto equal = User32Function<ContextsEqual>("AreDpiAwarenessContextsEqual");
  if (get_context == nullptr || get_awareness == nullptr) {
    return ::IsProcessDPIAware() ? WindowScaling::kSystem : WindowScaling::kUnaware;
  }
  const Context context = get_context();
  const int awareness = get_awareness(context);
  if (awareness == kPerMonitorAwareness) {
    return equal != nullptr && equal(context, kPerMonitorV2Context) ? WindowScaling::kPerMonitorV2
                                                                    : WindowScaling::kPerMonitor;
  }
  return awareness == kSystemAwareness ? WindowScaling::kSystem : WindowScaling::kUnaware;
}

UINT WindowDpi(HWND window) {
  static const auto get_dpi = User32Function<GetWindowDpi>("GetDpiForWindow");
  const UINT dpi = get_dpi != nullptr && window != nullptr ? get_dpi(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

UINT SystemDpi() {
  static const auto get_dpi = User32Function<GetSystemDpi>("GetDpiForSystem");
  const UINT dpi = get_dpi != nullptr ? get_dpi() : 0;
  return dpi != 0 ? dpi : ScreenDpi();
}

}  // namespace zev::os
