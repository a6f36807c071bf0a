// The splash screen: the runtime's native splash library or the launcher's own window.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "config/launch_context.h"
#include "config/settings_readers.h"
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

  bool Holds() const { return close_ != nullptr; }

 private:
  CloseFunction close_ = nullptr;
};

class SplashWindow;
// Deletes the window object where its type is complete (the platform's splash window file).
struct SplashWindowDeleter {
  void operator()(SplashWindow* window) const;
};

struct SplashState {
  SplashState();
  ~SplashState();  // closes the own splash window if it is still open
  SplashState(const SplashState&) = delete;
  SplashState& operator=(const SplashState&) = delete;

  std::u16string image_setting;   // "Splash Screen", used exactly as written
  std::u16string shadow_setting;  // "Splash Screen Shadow"
  std::unique_ptr<SplashWindow, SplashWindowDeleter> own_window;
  os::Thread thread;  // runs the own splash window and its message loop
  NativeSplashCloser native_closer;
};

// Reads the splash settings from the INI file beside the launcher of `context` and shows
// the native or the own splash. False only when the INI path cannot be formed; true
// whether or not a splash is shown.
bool StartSplash(const LaunchContext& context, SplashState& splash, const std::u16string& jvm_library_path);

// StartSplash with the INI file given: reads "Splash Screen", "Splash Screen Shadow" and
// "Preffer Native Splash Screen" from section "Display" of a plain IniFileStore. Without an
// image nothing is shown. The native library is used when preferred ("Yes" in any case; on
// Linux, which has no window of its own, always), present and complete; otherwise the own
// window is shown (Windows). Always true.
bool StartSplashFrom(const std::u16string& ini_path, const std::u16string& jvm_library_path, SplashState& splash);

// What a start would show, decided from the settings and the runtime's files without
// loading anything: nothing, the runtime's splash library (when one is found; whether it
// has all its entries is known only once it is loaded), or the launcher's own window.
struct SplashPlan {
  enum class Kind { kNone, kNative, kOwnWindow };
  Kind kind = Kind::kNone;
  std::u16string image;              // "Splash Screen", as written
  std::u16string native_library;     // kNative: the runtime's splash library
  bool own_window_fallback = false;  // kNative: the own window shows if the library turns out incomplete
};
SplashPlan PlanSplash(const SplashSettings& settings, const std::u16string& jvm_library_path);

// Carries out a plan made by PlanSplash from `settings`: shows the runtime's splash library
// or, where it turns out incomplete (Windows) or was not planned, the launcher's own window.
void StartPlannedSplash(const SplashSettings& settings, const SplashPlan& plan, const std::u16string& jvm_library_path,
                        SplashState& splash);

// Ends the splash thread and destroys the own splash window; harmless when there is none,
// so it may run again after it has run once.
void CloseSplashWindow(SplashState& splash);

}  // namespace zev
