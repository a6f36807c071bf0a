// The splash screen as the program sees it, on both targets: "-nosplash" and "/nosplash"
// keep the runtime's splash away and still reach the program, and bad images change
// nothing for the program. (Each target's own splash: e2e_linux/splash_test.cpp,
// e2e_win/splash_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/png_image.h"
#include "support/splash_app.h"

namespace zev::test {
namespace {

TEST(SplashE2E, NoSplashArgumentKeepsTheSplashAwayAndReachesTheProgram) {
  if (!SplashApp::CanShow()) GTEST_SKIP() << "needs an X display";
  struct Case {
    std::string argument{};
    bool splash = false;
  };
  // Another capitalisation is just an argument.
  const Case cases[] = {
      {.argument = "-nosplash"}, {.argument = "/nosplash"}, {.argument = "-NoSplash", .splash = true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const SplashApp splash;
    splash.DisplayThroughTheRuntime();
    const LaunchResult result = splash.Run({c.argument});
    EXPECT_EQ(result.exit_code, 0u) << result.err;
    EXPECT_EQ(splash.Seen(result),
              (c.splash ? splash.Present() : SplashApp::Absent()) + "argument [" + c.argument + "]\n")
        << result.err << splash.Java().Record();
  }
}

TEST(SplashE2E, NoSplashThroughCmdReachesTheProgramButSuppressesNothing) {
  if (!SplashApp::CanShow()) GTEST_SKIP() << "needs an X display";
  const SplashApp splash("Cmd=-nosplash");
  splash.DisplayThroughTheRuntime();
  const LaunchResult result = splash.Run();
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_EQ(splash.Seen(result), splash.Present() + "argument [-nosplash]\n") << result.err << splash.Java().Record();
}

TEST(SplashE2E, BadImagesStillStartTheProgram) {
  if (!SplashApp::CanShow()) GTEST_SKIP() << "needs an X display";
  const TempDir images;
  const fs::path& root = images.Path();
  WriteFile(root / "text.png", "not an image\r\n");
  WriteFile(root / "empty.png", "");
  WriteFile(root / "huge.png", EncodeSolidPng(20000, 20000, Rgba{0, 0, 255, 255}));
  const std::string long_path = (root / std::string(1000 - root.string().size() - 5, 'x')).string() + ".png";
  ASSERT_EQ(long_path.size(), 1000u);
  for (const std::string& image : {(root / "text.png").string(), (root / "empty.png").string(), root.string(),
                                   (root / "missing.png").string(), long_path, (root / "huge.png").string()}) {
    SCOPED_TRACE(image.substr(0, 80));
    const SplashApp splash;
    splash.Display("Splash Screen=" + image);
    const auto start = std::chrono::steady_clock::now();
    // A huge image takes its time to decode and draw, and the shut-down waits for the
    // splash; it must end all the same.
    const LaunchResult result = splash.Run({}, std::chrono::seconds(120));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0u) << result.err;
    const std::string seen = splash.Seen(result);
    EXPECT_EQ(seen.rfind("splash ", 0), 0u) << "the program did not run\n"
                                            << seen << result.err << splash.Java().Record();
    std::printf("%s: %s in %lld s\n", image.substr(image.size() > 40 ? image.size() - 40 : 0).c_str(),
                seen.substr(0, seen.find('\n')).c_str(), static_cast<long long>(seconds.count()));
  }
}

}  // namespace
}  // namespace zev::test
