// A Java program started through the Linux launcher against the installed OpenJDK, as the
// program itself sees it: its arguments, what the VM was given, its environment, what it
// prints of an escaped exception. (Exit codes on both targets: e2e/jvm_program_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>

#include "jvm_launch.h"
#include "support/java_launcher.h"
#include "support/jdk_posix.h"
#include "support/memory_group_posix.h"

namespace zev::test {
namespace {

TEST(JvmProgramE2E, ArgumentsReachMainUnchangedNonAsciiAndEmptyOnesIncluded) {
  const JavaLauncher java({.main_class = "zevtest.Arguments"});
  const LaunchResult result =
      java.Run({"plain", "with space", "\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93 \xE4\xBE\x8B", "", "-nosplash"});
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_EQ(result.out,
            "count=5\n[plain]\n[with space]\n[\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93 \xE4\xBE\x8B]\n[]\n[-nosplash]\n");
}

TEST(JvmProgramE2E, NoArgumentsGiveAnEmptyArray) {
  const JavaLauncher java({.main_class = "zevtest/Arguments"});
  EXPECT_EQ(java.Run().out, "count=0\n");
}

// main returns at once; the launcher ends only after the worker's second, with 0.
TEST(JvmProgramE2E, LauncherWaitsForTheProgramsNonDaemonThreads) {
  struct Case {
    const char* name;
    std::string application_lines;
    std::string vm_provider;
    std::string destroyer;
  };
  const Case cases[] = {
      {"ordinary", "", "", "[DestroyJavaVM]"},
      {"service", "Application Type=service", "", "[DestroyJavaVM]"},
      {"IBM admitted", "", "any", "[main]"},
  };
  for (const Case& c : cases) {
    const JavaLauncher java({.main_class = "zevtest.Background",
                             .runtime_lines = "VM Provider=" + c.vm_provider,
                             .application_lines = c.application_lines});
    const auto start = std::chrono::steady_clock::now();
    const LaunchResult result = java.Run();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exit_code, 0u) << c.name << "\n" << result.err;
    EXPECT_EQ(result.out, "main returns\nbackground ends\nshutdown, non-daemon threads " + c.destroyer + "\n")
        << c.name;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000)) << c.name;
  }
}

TEST(JvmProgramE2E, TheVmSeesTheClassPathTheRewrittenOptionsAndTheEnvironment) {
  JavaLauncher java({.main_class = "zevtest.Report",
                     .runtime_lines = "Virtual Machine Parameters=-Xmx48m -Dzev.flag=\"two words\" -Xss2m"});
  java.Defaults().environment["PATH"] = "/usr/bin:/bin";
  const LaunchResult result = java.Run();
  ASSERT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_NE(result.out.find("java.class.path=" + std::string(ZEV_TEST_JAR) + "\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("input=-Xmx48m\ninput=-Dzev.flag=two words\ninput=-Xss2m\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("max.memory="), std::string::npos);
  const std::string max = result.out.substr(result.out.find("max.memory=") + 11);
  EXPECT_LE(std::stoll(max), 48ll * 1024 * 1024);
  EXPECT_GE(std::stoll(max), 40ll * 1024 * 1024);
  EXPECT_NE(result.out.find("ZEV_JVM_HOME=" + kJdk + "\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("ZEV_JVM_PATH=" + kJdk + "/lib/server/libjvm.so\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("PATH=/usr/bin:/bin:" + kJdk + "/bin\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("thread=main\n"), std::string::npos) << result.out;
}

// A memory size given as a share of the machine's memory reaches the VM in kilobytes.
TEST(JvmProgramE2E, PercentageMemoryFormReachesTheVmInKilobytes) {
  const JavaLauncher java({.main_class = "zevtest.Report", .runtime_lines = "Virtual Machine Parameters=-Xmx1:64:96P"});
  const LaunchResult result = java.Run();
  ASSERT_EQ(result.exit_code, 0u) << result.err;
  const size_t input = result.out.find("input=-Xmx");
  ASSERT_NE(input, std::string::npos) << result.out;
  const std::string option = result.out.substr(input + 6, result.out.find('\n', input) - input - 6);
  EXPECT_EQ(option.back(), 'K') << option;
  const long long kilobytes = std::stoll(option.substr(4));
  EXPECT_GE(kilobytes, 64 * 1024);
  EXPECT_LE(kilobytes, 96 * 1024);
}

// In a memory group of 512 MiB, half of "the machine's memory" is half of the group's: a
// heap sized from the machine's would outgrow the group and the program would be killed.
TEST(JvmProgramE2E, PercentOfPhysicalMemoryInAMemoryGroupIsOfTheGroupsLimit) {
  const RealMemoryGroup group(512 << 20);
  if (!group.Made())
    GTEST_SKIP() << "this machine lets the test make no memory group (not root, or no memory controller)";
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Report", "Virtual Machine Parameters=-Xmx50P"));
  ProcessOptions options;
  options.environment["LC_ALL"] = "en_US.UTF-8";
  options.environment["XDG_CONFIG_HOME"] = (launcher.Root() / "config").string();
  // The shell moves itself into the group and then becomes the launcher.
  const ProcessResult result = RunProcess(
      {"/bin/sh", "-c", "echo $$ > \"$0\" && exec \"$1\"", group.ProcsFile().string(), launcher.Executable().string()},
      options);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.out.find("input=-Xmx262144K\n"), std::string::npos) << result.out;
}

// A folder whose name is not UTF-8 (Latin-1 "caf\xE9", "café") is a folder like any
// other: the launcher finds its INI there and the runtime beside it. (Names the VM opens
// itself, class path entries and output files, it decodes in the locale's encoding.)
TEST(JvmProgramE2E, ALauncherInAFolderNamedInAnotherEncodingFindsItsIniAndRuntime) {
  StagedLauncher launcher("tool", fs::path("caf\xE9") / "bin");
  fs::create_directory_symlink(kJdk, launcher.Folder() / "jre64");
  launcher.WriteIni("[Java Runtime Environment]\nMain Class=zevtest.Hello\n[Class Path]\nClass Path=" +
                    std::string(ZEV_TEST_JAR) + "\n");
  const ProcessResult result = RunLauncher(launcher);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "Hello\n");
}

// As java ends: the failure is not reported as success.
TEST(JvmProgramE2E, EscapedExceptionIsDescribedAndEndsWithOneWithoutFailureCheck) {
  const JavaLauncher java({.main_class = "zevtest.Throw"});
  const LaunchResult result = java.Run();
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(
      result.err,
      "Exception in thread \"main\" java.lang.IllegalStateException: Fehler \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93 "
      "\xE4\xBE\x8B\xE5\xA4\x96\n\tat zevtest.Throw.main(Throw.java:7)\n");
}

// Linux has no dialog: the trace is shown on standard error and counts as Stop.
TEST(JvmProgramE2E, EscapedExceptionWithFailureCheckShowsTheTraceAndStops) {
  const JavaLauncher java({.main_class = "zevtest.Throw", .application_lines = "Failure Check=YES"});
  const LaunchResult result = java.Run();
  EXPECT_EQ(result.exit_code, 255u);
  const std::string trace =
      "java.lang.IllegalStateException: Fehler \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93 \xE4\xBE\x8B\xE5\xA4\x96\n"
      "\tat zevtest.Throw.main(Throw.java:7)\n";
  EXPECT_EQ(result.err, "Exception in thread \"main\" " + trace + trace);
}

// A current JDK's launcher helper reports these itself and ends the VM with 1; the report
// reaches standard error once, as the runtime wrote it.
TEST(JvmProgramE2E, MissingClassAndMissingMainAreReportedByTheRuntime) {
  const auto occurrences = [](const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
  };
  struct Case {
    std::string main_class;
    std::string report;
  };
  const Case cases[] = {
      {"zevtest.Missing", "Error: Could not find or load main class zevtest.Missing\n"},
      {"zevtest/NoMain", "Error: Main method not found in class zevtest.NoMain, please define the main method as:\n"},
      {std::string(10000, 'A'), "Error: Could not find or load main class " + std::string(10000, 'A') + "\n"},
      {"zevtest.\xC3\x84rger\xE4\xBE\x8B",
       "Error: Could not find or load main class zevtest.\xC3\x84rger\xE4\xBE\x8B\n"},
  };
  for (const Case& c : cases) {
    const JavaLauncher java({.main_class = c.main_class});
    const LaunchResult result = java.Run();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1u) << c.main_class.substr(0, 40);
    EXPECT_EQ(result.err.substr(0, c.report.size()), c.report) << result.err.substr(0, 200);
    EXPECT_EQ(occurrences(result.err, c.report), 1u) << result.err.substr(0, 400);
  }
}

}  // namespace
}  // namespace zev::test
