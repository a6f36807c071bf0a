#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "splash/splash_window.h"

namespace zev {

// The Linux launcher shows only the runtime's native splash; it never creates a window.
class SplashWindow {};

void SplashWindowDeleter::operator()(SplashWindow* window) const { delete window; }

void StartSplashThread(SplashState&) {}

void EndSplashThread(os::Thread&) {}

}  // namespace zev
