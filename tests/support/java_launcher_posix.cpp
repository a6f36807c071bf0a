#ifdef _WIN32
#error "POSIX test helper"
#endif
#include "support/java_launcher.h"

#include <gtest/gtest.h>

#include "support/jdk_posix.h"

namespace zev::test {

std::string JavaIni(const std::string& main_class, const std::string& runtime_lines,
                    const std::string& application_lines) {
  return "[Java Runtime Environment]\nMain Class=" + main_class + "\nJRE Path=" + kJdk + "/\n" + runtime_lines +
         "\n[Class Path]\nClass Path=" + std::string(ZEV_TEST_JAR) + "\n[Application]\n" + application_lines + "\n";
}

void JavaLauncher::StageClassFilesIn(const fs::path& folder) {
  fs::create_directories(folder);
  const LaunchResult unpacked =
      Launch(fs::path(kJdk) / "bin" / "jar", {.arguments = {"xf", ZEV_TEST_JAR}, .working_directory = folder});
  EXPECT_EQ(unpacked.exit_code, 0u) << unpacked.err;
}

fs::path JavaLauncher::Runtime() const { return kJdk; }

void JavaLauncher::Stage(const JavaProgram& program) {
  launcher_.WriteIni(JavaIni(program.main_class, program.runtime_lines, program.application_lines));
}

}  // namespace zev::test
