// The launcher's own splash window, seen from the portable code: its thread, its position,
// its shadow. The window itself exists on Windows only (splash/splash_window_win.h).
#pragma once
#include <string_view>

#include "splash/splash.h"

namespace zev {

#ifdef _WIN32
inline constexpr bool kHasOwnSplashWindow = true;
#else
inline constexpr bool kHasOwnSplashWindow = false;
#endif

struct WindowPosition {
  int x = 0;
  int y = 0;
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// The top-left corner that centres a width x height window on a screen of the given size,
// halves rounded toward zero; negative when the window is larger than the screen.
WindowPosition CenteredPosition(int screen_width, int screen_height, int width, int height);

// Whether the window gets the drop shadow: only for "Splash Screen Shadow" exactly "true".
bool WantsShadow(std::u16string_view shadow_setting);

// Windows: creates the SplashWindow, starts the splash thread with the default stack size
// and waits (briefly, bounded) until the thread has shown its window or given up, so that a
// message box raised right after is owned by the splash. A thread that cannot be created
// is not reported. Linux: nothing.
void StartSplashThread(SplashState& splash);

// Windows: posts the quit message to the splash thread until it has ended, then releases its
// handle. Nothing when no thread was started.
void EndSplashThread(os::Thread& thread);

}  // namespace zev
