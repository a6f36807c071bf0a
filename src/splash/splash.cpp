#include "splash/splash.h"

#include "app/paths.h"
#include "config/launcher_configuration.h"
#include "config/settings_store.h"
#include "splash/native_splash.h"
#include "splash/splash_window.h"

namespace zev {

SplashState::SplashState() = default;
SplashState::~SplashState() { CloseSplashWindow(*this); }

bool StartSplash(SplashState& splash, const std::u16string& jvm_library_path) {
  const auto ini_path = IniPath();
  if (!ini_path) return false;
  return StartSplashFrom(*ini_path, jvm_library_path, splash);
}

bool StartSplashFrom(const std::u16string& ini_path, const std::u16string& jvm_library_path, SplashState& splash) {
  IniFileStore store(ini_path);
  splash.image_setting = store.GetValue(kSectionDisplay, kKeySplashImage);
  splash.shadow_setting = store.GetValue(kSectionDisplay, kKeySplashShadow);
  // Linux has no window of its own: the runtime's splash is the only one there.
  const bool prefer_native = IsYes(store.GetValue(kSectionDisplay, kKeyPreferNativeSplash)) || !kHasOwnSplashWindow;
  if (splash.image_setting.empty()) return true;
  if (prefer_native) {
    const auto library_path = FindNativeSplashLibrary(jvm_library_path);
    os::LibraryHandle library = library_path ? LoadNativeSplashLibrary(*library_path, jvm_library_path) : nullptr;
    if (library && ShowNativeSplash(library, splash.image_setting, splash.native_closer)) return true;
  }
  StartSplashThread(splash);
  return true;
}

void CloseSplashWindow(SplashState& splash) {
  if (!splash.own_window) return;
  EndSplashThread(splash.thread);
  splash.own_window.reset();
}

}  // namespace zev
