#include "splash/splash.h"

namespace zev {

class SplashWindow {};

SplashState::SplashState() = default;
SplashState::~SplashState() = default;

bool StartSplash(SplashState&, const std::u16string&) { return true; }

void CloseSplashWindow(SplashState& splash) { splash.own_window.reset(); }

}  // namespace zev
