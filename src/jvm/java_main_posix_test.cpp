// The JVM host against the real OpenJDK: a start description set up by hand (no discovery,
// no option assembly), the JVM library loaded and the Java main thread run in a child process
// of the test, since a process holds one VM and System.exit ends it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "jvm/java_main.h"
#include "jvm/jvm_library.h"
#include "support/test_support.h"
#include "text/error_box.h"

namespace zev {
namespace {

using test::ReadFile;
using test::TempDir;
using test::U16;

const std::string kJvmLibrary = std::string(ZEV_TEST_JAVA_HOME) + "/lib/server/libjvm.so";

struct JavaRun {
  std::string main_class{};
  std::vector<std::string> arguments{};
  std::vector<std::string> options{};
  bool service = false;
  bool ibm_admitted = false;
  bool failure_check = false;
  std::string output_file{};
  std::string library = kJvmLibrary;
};

// What the launcher does from the library onwards, then its shut-down, then the exit code.
[[noreturn]] void LaunchAndExit(const JavaRun& run) {
  JavaStart start;
  start.target.main_class = U16(run.main_class);
  start.destroy_after_main = run.service;
  start.failure_check = run.failure_check;
  start.stays_attached = run.ibm_admitted;
  for (const std::string& argument : run.arguments) start.arguments.push_back(U16(argument));
  start.options.Append(U16("-Djava.class.path=" + std::string(ZEV_TEST_JAR)));
  for (const std::string& option : run.options) start.options.Append(U16(option));
  start.output.output_file = U16(run.output_file);
  JvmState jvm;
  int32_t code = -1;
  Result<JvmEntryPoints> entries = LoadJvmLibrary(U16(run.library));
  if (!entries.Ok()) {
    ShowFailure(entries.TakeFailure());
  } else {
    const JavaMainOutcome outcome = StartJavaMainThread(start, *entries, jvm, {});
    if (outcome.failure) ShowFailure(*outcome.failure);
    code = ExitCodeOf(outcome);
  }
  DestroyJavaVm(jvm);
  std::exit(code);
}

class JavaMainTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  TempDir temp_;
  std::string Out() const { return (temp_ / "out.txt").string(); }
};

TEST_F(JavaMainTest, SystemExitEndsTheProcessWithItsCode) {
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Exit", .arguments = {"3"}}), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest/Exit", .arguments = {"42"}, .ibm_admitted = true}),
              testing::ExitedWithCode(42), "");
}

// main returns at once; the worker thread runs a second longer. Whoever destroys the VM
// waits for it, and the process ends with 0 afterwards.
TEST_F(JavaMainTest, MainReturningWaitsForNonDaemonThreadsInEveryConfiguration) {
  struct Case {
    const char* name;
    bool service;
    bool ibm;
    const char* destroyer;  // the thread that ends the VM, as the shutdown hook sees it
  };
  const Case cases[] = {
      {"ordinary", false, false, "[DestroyJavaVM]"},
      {"service", true, false, "[DestroyJavaVM]"},
      {"IBM admitted", false, true, "[main]"},
      {"IBM admitted service", true, true, "[main]"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        LaunchAndExit(
            {.main_class = "zevtest.Background", .service = c.service, .ibm_admitted = c.ibm, .output_file = Out()}),
        testing::ExitedWithCode(0), "")
        << c.name;
    EXPECT_EQ(ReadFile(temp_ / "out.txt"),
              std::string("main returns\nbackground ends\nshutdown, non-daemon threads ") + c.destroyer + "\n")
        << c.name;
  }
}

TEST_F(JavaMainTest, SystemExitFromAnotherThreadAfterMainReturnedEndsWithItsCode) {
  for (bool ibm : {false, true}) {
    EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Background", .arguments = {"7"}, .ibm_admitted = ibm}),
                testing::ExitedWithCode(7), "")
        << "IBM admitted: " << ibm;
  }
}

// As java ends: the failure is not reported as success.
TEST_F(JavaMainTest, EscapedExceptionIsReportedOnceAndEndsWithOneWithoutFailureCheck) {
  for (bool ibm : {false, true}) {
    EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Throw", .ibm_admitted = ibm}), testing::ExitedWithCode(1),
                "Exception in thread \"main\" java.lang.IllegalStateException: Fehler")
        << "IBM admitted: " << ibm;
  }
}

// Linux has no dialog: the trace goes to standard error and counts as Stop.
TEST_F(JavaMainTest, EscapedExceptionWithFailureCheckShowsTheTraceAndStops) {
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Throw", .failure_check = true}), testing::ExitedWithCode(255),
              "java.lang.IllegalStateException: Fehler \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93 "
              "\xE4\xBE\x8B\xE5\xA4\x96\n\tat zevtest.Throw.main");
}

TEST_F(JavaMainTest, TheRuntimeReportsAMissingClassOrMainItselfAndEndsWithOne) {
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Missing"}), testing::ExitedWithCode(1),
              "Could not find or load main class zevtest.Missing");
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.NoMain"}), testing::ExitedWithCode(1),
              "Main method not found in class zevtest.NoMain");
  EXPECT_EXIT(LaunchAndExit({.main_class = std::string(10000, 'x')}), testing::ExitedWithCode(1),
              "Could not find or load main class xxxx");
}

TEST_F(JavaMainTest, OptionTheVmRejectsShowsMessage203) {
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Exit", .options = {"-Xzev-no-such-option"}}),
              testing::ExitedWithCode(255), "JNI exception: failed to create the Java VM\nReason: unknown.\n");
}

TEST_F(JavaMainTest, LibraryThatCannotBeLoadedShowsMessage222WithTheLoadersReason) {
  TempDir temp;
  const std::string text_library = (temp / "libjvm.so").string();
  test::WriteFile(text_library, "not a library\n");
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Exit", .library = text_library}), testing::ExitedWithCode(255),
              "Failed to load Java VM library: " + text_library + " \\(errno = [0-9]+\\)\\.\n.*libjvm.so: .*\n");
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Exit", .library = "/nonexistent/libjvm.so"}),
              testing::ExitedWithCode(255), "Failed to load Java VM library: /nonexistent/libjvm.so");
}

TEST_F(JavaMainTest, LibraryWithoutTheEntryPointsShowsMessage202) {
  // Any real library without the JNI exports.
  const std::string other_library = "/lib/x86_64-linux-gnu/libm.so.6";
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest.Exit", .library = other_library}), testing::ExitedWithCode(255),
              "Windows exception: cannot find CreateJavaVM JNI \\(errno = [0-9]+\\)\\.\n");
}

}  // namespace
}  // namespace zev
