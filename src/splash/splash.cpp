#include "splash/splash.h"

#include "config/settings_readers.h"
#include "os/trace.h"
#include "splash/native_splash.h"
#include "splash/splash_window.h"

namespace zev {

SplashState::SplashState() = default;
SplashState::~SplashState() { CloseSplashWindow(*this); }

bool StartSplash(const LaunchContext& context, SplashState& splash, const std::u16string& jvm_library_path) {
  if (!context.ini_path) return false;
  return StartSplashFrom(*context.ini_path, jvm_library_path, splash);
}

SplashPlan PlanSplash(const SplashSettings& settings, const std::u16string& jvm_library_path) {
  SplashPlan plan;
  plan.image = settings.image;
  if (plan.image.empty()) return plan;
  // Linux has no window of its own: the runtime's splash is the only one there.
  if (settings.prefer_native || !kHasOwnSplashWindow) {
    if (const auto library_path = FindNativeSplashLibrary(jvm_library_path)) {
      plan.kind = SplashPlan::Kind::kNative;
      plan.native_library = *library_path;
      plan.own_window_fallback = kHasOwnSplashWindow;
      return plan;
    }
  }
  if (kHasOwnSplashWindow) plan.kind = SplashPlan::Kind::kOwnWindow;
  return plan;
}

bool StartSplashFrom(const std::u16string& ini_path, const std::u16string& jvm_library_path, SplashState& splash) {
  const SplashSettings settings = ReadSplashSettings(ini_path);
  StartPlannedSplash(settings, PlanSplash(settings, jvm_library_path), jvm_library_path, splash);
  return true;
}

void StartPlannedSplash(const SplashSettings& settings, const SplashPlan& plan, const std::u16string& jvm_library_path,
                        SplashState& splash) {
  splash.image_setting = settings.image;
  splash.shadow_setting = settings.shadow;
  if (plan.image.empty()) {
    os::Trace(u"splash: none configured");
    return;
  }
  if (plan.kind == SplashPlan::Kind::kNative) {
    os::LibraryHandle library = LoadNativeSplashLibrary(plan.native_library, jvm_library_path);
    if (library && ShowNativeSplash(library, splash.image_setting, splash.native_closer)) {
      os::Trace(u"splash: the runtime's ", plan.native_library);
      return;
    }
    os::Trace(u"splash: the runtime's library is incomplete",
              kHasOwnSplashWindow ? u"; the launcher's own window instead" : u"; no splash");
  } else if (!kHasOwnSplashWindow) {
    os::Trace(u"splash: the runtime has no splash library; no splash");
  }
  if (kHasOwnSplashWindow) os::Trace(u"splash: the launcher's own window");
  StartSplashThread(splash);
}

void CloseSplashWindow(SplashState& splash) {
  if (!splash.own_window) return;
  EndSplashThread(splash.thread);
  splash.own_window.reset();
}

}  // namespace zev
