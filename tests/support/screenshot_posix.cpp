#ifdef _WIN32
#error "POSIX test helper"
#endif
#include "support/screenshot_posix.h"

#include <cstdlib>

#include "support/process_posix.h"
#include "support/screen_image.h"
#include "support/test_support.h"

namespace zev::test {

std::optional<RgbaImage> TakeScreenshot(const std::string& name) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return std::nullopt;
  const TempDir dump;
  const fs::path file = dump / "screen.xwd";
  const ProcessResult result =
      RunProcess({"/usr/bin/xwd", "-root", "-silent", "-display", display, "-out", file.string()});
  if (result.exit_status != 0) return std::nullopt;
  std::optional<RgbaImage> screen = ReadXwd(file);
  if (screen) WritePng(fs::path(ZEV_TEST_BINARY_DIR) / "screenshots" / (name + ".png"), *screen);
  return screen;
}

}  // namespace zev::test
