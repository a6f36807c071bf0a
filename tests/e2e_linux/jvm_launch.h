// Starting a Java test program through the staged Linux launcher against the installed
// JDK: the INI names the runtime ("JRE Path"), the test jar and the main class.
#pragma once
#include <string>
#include <vector>

#include "support/process_posix.h"
#include "support/test_support.h"

namespace zev::test {

inline const std::string kJdk = ZEV_TEST_JAVA_HOME;

// The INI of a launcher that starts `main_class` from the test jar in the installed JDK,
// with further lines for [Java Runtime Environment] and [Application].
inline std::string JavaIni(const std::string& main_class, const std::string& runtime_lines = "",
                           const std::string& application_lines = "") {
  return "[Java Runtime Environment]\nMain Class=" + main_class + "\nJRE Path=" + kJdk + "/\n" + runtime_lines +
         "\n[Class Path]\nClass Path=" + std::string(ZEV_TEST_JAR) + "\n[Application]\n" + application_lines + "\n";
}

// Runs the launcher with the arguments, in English, with a per-user settings folder of its
// own (so no remembered runtime of the machine interferes).
inline ProcessResult RunLauncher(const StagedLauncher& launcher, const std::vector<std::string>& arguments = {},
                                 ProcessOptions options = {}) {
  std::vector<std::string> argv{launcher.Executable().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  options.environment["LC_ALL"] = "en_US.UTF-8";
  options.environment["XDG_CONFIG_HOME"] = (launcher.Root() / "config").string();
  return RunProcess(argv, options);
}

}  // namespace zev::test
