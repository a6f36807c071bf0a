// The splash screen: the runtime's native splash library or the launcher's own window.
#pragma once
#include <memory>
#include <string>

#include "os/thread.h"

namespace zev {

// Holds at most one close function of the runtime's native splash library and calls it at
// most once.
class NativeSplashCloser {
 public:
  using CloseFunction = void (*)();

  virtual ~NativeSplashCloser() { Invoke(); }

  // Calls the held function, if any, and forgets it.
  void Invoke() {
    if (CloseFunction close = close_) {
      close_ = nullptr;
      close();
    }
  }

  // Holds a new function (none allowed); a different one held before is invoked first.
  void Replace(CloseFunction close) {
    if (close == close_) return;
    Invoke();
    close_ = close;
  }

 private:
  CloseFunction close_ = nullptr;
};

class SplashWindow;

struct SplashState {
  SplashState();
  ~SplashState();

  std::u16string image_setting;   // "Splash Screen"
  std::u16string shadow_setting;  // "Splash Screen Shadow"
  std::unique_ptr<SplashWindow> own_window;
  os::Thread thread;              // runs the own splash window
  NativeSplashCloser native_closer;
};

// Reads the splash settings and shows the native or the own splash. False only when the
// INI path cannot be formed; true whether or not a splash is shown.
bool StartSplash(SplashState& splash, const std::u16string& jvm_library_path);

// Ends the splash thread and destroys the own splash window; harmless when there is none.
void CloseSplashWindow(SplashState& splash);

}  // namespace zev
