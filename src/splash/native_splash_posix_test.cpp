// The native path against the real runtime's libsplashscreen.so: the launcher's calls bring
// up the runtime's own splash window on the X display, and SplashClose takes it away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "splash/native_splash.h"
#include "support/png_image.h"
#include "support/screenshot_posix.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::Rgba;

// How much of a 600 x 400 field at the centre of the screen has the colour.
int CentreHits(const test::RgbaImage& screen, Rgba colour) {
  int hits = 0;
  for (uint32_t y = screen.height / 2 - 150; y < screen.height / 2 + 150; y += 10) {
    for (uint32_t x = screen.width / 2 - 250; x < screen.width / 2 + 250; x += 10) {
      if (test::Near(screen.At(x, y), colour)) ++hits;
    }
  }
  return hits;
}

TEST(RuntimeSplashLibrary, ShowsTheImageAndClosesIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  const std::u16string jvm = test::U16(ZEV_TEST_JAVA_HOME "/lib/server/libjvm.so");
  const auto library = FindNativeSplashLibrary(jvm);
  ASSERT_EQ(library, test::U16(ZEV_TEST_JAVA_HOME "/lib/libsplashscreen.so"));

  test::TempDir dir;
  test::WritePng(dir / "splash.png", test::RgbaImage(600, 400, Rgba{30, 60, 200, 255}));
  NativeSplashCloser closer;
  os::LibraryHandle loaded = LoadNativeSplashLibrary(*library, jvm);
  ASSERT_NE(loaded, nullptr) << test::U8(os::LastLoadError());
  ASSERT_TRUE(ShowNativeSplash(loaded, test::PathText(dir / "splash.png"), closer));
  EXPECT_TRUE(closer.Holds());

  // The runtime's splash thread maps its window on its own time.
  int hits = 0;
  for (int attempt = 0; attempt < 50 && hits < 1000; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto screen = test::TakeScreenshot("splash-unit-native");
    ASSERT_TRUE(screen);
    hits = CentreHits(*screen, Rgba{30, 60, 200});
  }
  EXPECT_GE(hits, 1000) << "the splash image at the centre of the screen";

  closer.Invoke();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto after = test::TakeScreenshot("splash-unit-native-closed");
  ASSERT_TRUE(after);
  EXPECT_EQ(CentreHits(*after, Rgba{30, 60, 200}), 0) << "SplashClose took it away";
}

}  // namespace
}  // namespace zev
