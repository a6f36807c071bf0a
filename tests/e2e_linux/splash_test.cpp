// The splash screen of the Linux launcher against the installed JDK: the Java program sees
// the runtime's own splash through java.awt.SplashScreen whenever an image is configured
// (so the launcher drove the library instance the runtime uses), "-nosplash" keeps it away,
// and bad images or no display change nothing for the program. (What the splash shows on
// the screen: splash_screen_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>

#include "splash_launch.h"

namespace zev::test {
namespace {

TEST(SplashE2E, TheImageAloneDecidesOnLinux) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display";
  struct Case {
    std::string display;
    bool present;
  };
  SplashLauncher splash;
  const std::string picture = "Splash Screen=" + splash.Picture().string();
  for (const Case& c : {Case{picture + "\nPreffer Native Splash Screen=no", true},
                        Case{picture + "\nPreffer Native Splash Screen=Yes\nSplash Screen Shadow=true", true},
                        Case{"Preffer Native Splash Screen=Yes", false}, Case{"", false}}) {
    splash.Display(c.display);
    const ProcessResult result = RunLauncher(splash.Launcher());
    EXPECT_EQ(result.exit_status, 0) << c.display << "\n" << result.err;
    EXPECT_EQ(result.out, c.present ? Present(splash.Picture()) : "splash absent\n") << c.display << "\n" << result.err;
  }
}

TEST(SplashE2E, NoSplashArgumentKeepsTheSplashAwayAndReachesTheProgram) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display";
  SplashLauncher splash;
  splash.DisplayPicture();
  for (const std::string argument : {"-nosplash", "/nosplash"}) {
    const ProcessResult result = RunLauncher(splash.Launcher(), {argument});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "splash absent\nargument [" + argument + "]\n") << result.err;
  }
  // Another capitalisation is just an argument.
  const ProcessResult result = RunLauncher(splash.Launcher(), {"-NoSplash"});
  EXPECT_EQ(result.out, Present(splash.Picture()) + "argument [-NoSplash]\n") << result.err;
}

TEST(SplashE2E, BadImagesStillStartTheProgram) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display";
  SplashLauncher splash;
  const fs::path root = splash.Launcher().Root().Path();
  WriteFile(root / "text.png", "not an image\n");
  WriteFile(root / "empty.png", "");
  WriteFile(root / "huge.png", EncodeSolidPng(20000, 20000, Rgba{0, 0, 255, 255}));
  const std::string long_path = (root / std::string(1000 - root.string().size() - 5, 'x')).string() + ".png";
  ASSERT_EQ(long_path.size(), 1000u);
  for (const std::string& image : {(root / "text.png").string(), (root / "empty.png").string(), root.string(),
                                   (root / "missing.png").string(), long_path, (root / "huge.png").string()}) {
    splash.Display("Splash Screen=" + image);
    ProcessOptions options;
    options.timeout = std::chrono::seconds(120);
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = RunLauncher(splash.Launcher(), {}, options);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_FALSE(result.timed_out) << image.substr(0, 80);
    EXPECT_EQ(result.exit_status, 0) << image.substr(0, 80) << "\n" << result.err;
    EXPECT_EQ(result.out.rfind("splash ", 0), 0u) << image.substr(0, 80) << "\n" << result.out << result.err;
    std::printf("%s: %s in %lld s\n", image.substr(image.size() > 40 ? image.size() - 40 : 0).c_str(),
                result.out.substr(0, result.out.find('\n')).c_str(), static_cast<long long>(seconds.count()));
  }
}

TEST(SplashE2E, WithoutADisplayTheProgramStillRuns) {
  SplashLauncher splash;
  splash.DisplayPicture();
  ProcessOptions options;
  options.environment["DISPLAY"] = std::nullopt;
  const ProcessResult result = RunLauncher(splash.Launcher(), {}, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "splash headless\n") << result.err;
}

}  // namespace
}  // namespace zev::test
