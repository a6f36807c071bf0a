// The native path against the real runtime's libsplashscreen.so, which needs the runtime's
// libjvm.so loaded first. (What it shows on screen is checked end to end.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "splash/native_splash.h"
#include "support/png_image.h"
#include "support/test_support.h"

namespace zev {
namespace {

TEST(RuntimeSplashLibrary, LoadsBesideItsJvmLibraryAndTakesTheCalls) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  const std::u16string jvm = test::U16(ZEV_TEST_JAVA_HOME "/lib/server/libjvm.so");
  const auto library = FindNativeSplashLibrary(jvm);
  ASSERT_EQ(library, test::U16(ZEV_TEST_JAVA_HOME "/lib/libsplashscreen.so"));

  test::TempDir dir;
  test::WritePng(dir / "splash.png", test::SplashTestPicture());
  os::LibraryHandle loaded = LoadNativeSplashLibrary(*library, jvm);
  ASSERT_NE(loaded, nullptr) << test::U8(os::LastLoadError());
  NativeSplashCloser closer;
  ASSERT_TRUE(ShowNativeSplash(loaded, test::PathText(dir / "splash.png"), closer));
  EXPECT_TRUE(closer.Holds());
  // The runtime's splash thread takes it from here; closing it right away must be safe.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  closer.Invoke();
  EXPECT_FALSE(closer.Holds());
}

}  // namespace
}  // namespace zev
