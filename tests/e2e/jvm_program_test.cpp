// A Java program started through the launcher, seen from outside: how the program's end
// becomes the launcher's exit code (read exactly on Windows), on the installed JDK on Linux
// and on the stand-in runtime on Windows.
#include <gtest/gtest.h>

#include "support/java_launcher.h"
#include "support/target.h"

namespace zev::test {
namespace {

TEST(JvmProgramE2E, ExitCodes) {
  struct Case {
    const char* name{};
    std::string main_class{};
    std::vector<std::string> arguments{};
    std::string vm_provider{};
    int32_t code = 0;
  };
  const Case cases[] = {
      {.name = "System.exit(3)", .main_class = "zevtest.Exit", .arguments = {"3"}, .code = 3},
      {.name = "System.exit(3), IBM admitted",
       .main_class = "zevtest.Exit",
       .arguments = {"3"},
       .vm_provider = "any",
       .code = 3},
      {.name = "System.exit(-1)", .main_class = "zevtest.Exit", .arguments = {"-1"}, .code = -1},
      {.name = "main returns", .main_class = "zevtest.Hello"},
      {.name = "main returns, IBM admitted", .main_class = "zevtest.Hello", .vm_provider = "favor_ibm"},
      // As java ends: a program that died of an exception did not succeed.
      {.name = "an exception escaped main", .main_class = "zevtest.Throw", .code = 1},
      {.name = "the same, IBM admitted", .main_class = "zevtest.Throw", .vm_provider = "any", .code = 1},
      {.name = "System.exit(5) on another thread after main returned",
       .main_class = "zevtest.Background",
       .arguments = {"5"},
       .code = 5},
      {.name = "the same, IBM admitted",
       .main_class = "zevtest.Background",
       .arguments = {"5"},
       .vm_provider = "ibm",
       .code = 5},
      // 259 is what Windows reports for a process that still runs.
      {.name = "System.exit(259) after main returned",
       .main_class = "zevtest.Background",
       .arguments = {"259"},
       .code = 259},
  };
  for (const Case& c : cases) {
    const JavaLauncher java({.main_class = c.main_class, .runtime_lines = "VM Provider=" + c.vm_provider});
    const LaunchResult result = java.Run(c.arguments);
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.exit_code, ExitCode(c.code)) << c.name << "\n" << result.err << java.Record();
  }
}

}  // namespace
}  // namespace zev::test
