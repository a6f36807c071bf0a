// The splash screen of the Linux launcher against the installed JDK: the runtime's own
// libsplashscreen.so shows the configured image on the X display, the Java program sees it
// through java.awt.SplashScreen (so it is the library instance the runtime uses), and
// "-nosplash" keeps it away.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "jvm_launch.h"
#include "support/png_image.h"
#include "support/screenshot_posix.h"

namespace zev::test {
namespace {

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// A launcher for zevtest.SplashProbe with SplashTestPicture beside it.
class SplashLauncher {
 public:
  SplashLauncher() { WritePng(Picture(), SplashTestPicture()); }
  fs::path Picture() const { return launcher_.Root() / "splash.png"; }
  const StagedLauncher& Launcher() const { return launcher_; }

  // The INI with these [Display] lines.
  void Display(const std::string& lines) const {
    launcher_.WriteIni(JavaIni("zevtest.SplashProbe") + "[Display]\n" + lines + "\n");
  }
  void DisplayPicture(const std::string& more = "") const { Display("Splash Screen=" + Picture().string() + "\n" + more); }

 private:
  StagedLauncher launcher_{"tool"};
};

// What the probe prints for a splash of SplashTestPicture: java.awt.SplashScreen names the
// image by a plain file URL (given a JAR name, even an empty one, it would make a "jar:" URL).
std::string Present(const fs::path& image) { return "splash present file:" + image.string() + " 600x400\n"; }

TEST(SplashE2E, TheRuntimesSplashShowsTheImageAndTheProgramSeesIt) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display";
  SplashLauncher splash;
  splash.DisplayPicture();
  const fs::path ready = splash.Launcher().Root() / "ready", go = splash.Launcher().Root() / "go";
  ProcessResult result;
  std::thread run([&] { result = RunLauncher(splash.Launcher(), {ready.string(), go.string()}); });
  for (int waited = 0; waited < 30000 && !fs::exists(ready); waited += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto screen = TakeScreenshot("splash-linux-native");
  WriteFile(go, "go");
  run.join();

  ASSERT_TRUE(fs::exists(ready)) << result.out << result.err;
  ASSERT_TRUE(screen);
  // The runtime's library draws the picture's transparent frame over what is behind it, so
  // only the opaque parts are checked.
  EXPECT_TRUE(Near(screen->At(960, 450), kPictureRed)) << "the image at the centre of the screen";
  EXPECT_TRUE(Near(screen->At(960, 540), Rgba{255, 255, 255}));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out.rfind(Present(splash.Picture()), 0), 0u) << result.out << result.err;
}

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
