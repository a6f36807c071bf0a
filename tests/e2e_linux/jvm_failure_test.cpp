// Launches that fail in the JVM host, seen from outside: message on standard error, -1.
#include <gtest/gtest.h>

#include "support/java_launcher.h"
#include "support/jdk_posix.h"
#include "support/launch.h"

namespace zev::test {
namespace {

// A runtime folder whose JVM library is a text file.
TEST(JvmFailureE2E, JvmLibraryThatIsNoLibraryShowsMessage222WithTheLoadersReason) {
  StagedLauncher launcher("tool");
  const fs::path runtime = launcher.Root() / "runtime";
  WriteFile(runtime / "lib" / "libjava.so", "marks a runtime folder\n");
  WriteFile(runtime / "lib" / "server" / "libjvm.so", "not a library\n");
  launcher.WriteIni("[Java Runtime Environment]\nMain Class=zevtest.Hello\nJRE Path=" + runtime.string() +
                    "/\n[Class Path]\nClass Path=" + ZEV_TEST_JAR + "\n");
  const LaunchResult result = Launch(launcher);
  EXPECT_EQ(result.exit_code, 255u);
  const std::string library = (runtime / "lib" / "server" / "libjvm.so").string();
  EXPECT_EQ(result.err.rfind("Failed to load Java VM library: " + library + " (errno = ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(").\n" + library + ": "), std::string::npos) << result.err;
}

TEST(JvmFailureE2E, VmParameterTheVmRejectsShowsMessage203) {
  const JavaLauncher java(
      {.main_class = "zevtest.Hello", .runtime_lines = "Virtual Machine Parameters=-Xzev-unknown-option"});
  const LaunchResult result = java.Run();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 255u);
  EXPECT_NE(result.err.find("Unrecognized option: -Xzev-unknown-option\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("JNI exception: failed to create the Java VM\nReason: unknown.\n"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace zev::test
