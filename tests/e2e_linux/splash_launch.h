// A Linux launcher staged for zevtest.SplashProbe, the Java program that reports what it
// sees of the runtime's splash screen.
#pragma once
#include <cstdlib>
#include <string>

#include "jvm_launch.h"
#include "support/png_image.h"

namespace zev::test {

inline bool HaveDisplay() {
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
inline std::string Present(const fs::path& image) { return "splash present file:" + image.string() + " 600x400\n"; }

}  // namespace zev::test
