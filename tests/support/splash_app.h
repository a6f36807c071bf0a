// A launcher whose program reports what it sees of the runtime's splash screen: on Linux
// zevtest.SplashProbe (java.awt.SplashScreen) on the installed JDK, whose own splash
// library the launcher drives; on Windows zevtest.Arguments on the stand-in runtime, with a
// stand-in splashscreen.dll whose calls the record shows. The target's halves:
// splash_app_posix.cpp, splash_app_win.cpp.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "support/java_launcher.h"

namespace zev::test {

class SplashApp {
 public:
  explicit SplashApp(const std::string& application_lines = "");

  // Whether a splash can show here at all (Linux needs an X display).
  static bool CanShow();

  // SplashTestPicture, written beside the launcher; its path.
  std::string Picture() const;
  // The INI with these [Display] lines, in place of earlier ones.
  void Display(const std::string& lines) const;
  // The picture through the runtime's own splash library (on Windows, where the launcher
  // has a window of its own, "Preffer Native Splash Screen" and the stand-in library).
  void DisplayThroughTheRuntime() const;

  LaunchResult Run(const std::vector<std::string>& arguments = {},
                   std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

  // What the program saw of the splash and its arguments: Present() or Absent(), then
  // "argument [a]\n" for each argument; empty when the program did not run.
  std::string Seen(const LaunchResult& result) const;
  // The program's line for the runtime's splash of Picture(): on Linux java.awt.SplashScreen
  // names the image by a plain file URL (given a JAR name, even an empty one, it would make
  // a "jar:" URL) and its size.
  std::string Present() const;
  static std::string Absent() { return "splash absent\n"; }

  const JavaLauncher& Java() const { return java_; }

 private:
  static JavaProgram Program(const std::string& application_lines);  // the target's half
  void Prepare();                                                    // the target's half

  JavaLauncher java_;
  std::string ini_;  // without [Display]
};

}  // namespace zev::test
