#include "splash/splash_window.h"

namespace zev {

WindowPosition CenteredPosition(int screen_width, int screen_height, int width, int height) {
  // C++ division rounds toward zero, also for negative differences.
  return {(screen_width - width) / 2, (screen_height - height) / 2};
}

bool WantsShadow(std::u16string_view shadow_setting) { return shadow_setting == u"true"; }

}  // namespace zev
