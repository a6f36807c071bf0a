// A screenshot of the X display the tests run on (Linux): `xwd -root` read back, and kept as
// a PNG file under the build tree's screenshots folder for a person to look at.
#pragma once
#ifdef _WIN32
#error "POSIX test helper"
#endif
#include <optional>
#include <string>

#include "support/png_image.h"

namespace zev::test {

// The whole screen of $DISPLAY, also written to build/linux/screenshots/<name>.png. Nothing
// when there is no display or xwd fails.
std::optional<RgbaImage> TakeScreenshot(const std::string& name);

}  // namespace zev::test
