// The other runtimes on Linux against the installed JDK: a runtime known only through
// JAVA_HOME or SDKMAN! starts the program, a JDK of /usr/lib/jvm that "JVM Source" leaves
// out does not, "Search Other Runtimes=No" turns the search off, and the trace tells why.
#include <gtest/gtest.h>

#include "jvm_launch.h"

namespace zev::test {
namespace {

// A JRE-shaped runtime: the installed JDK's libraries and configuration through links, its
// release file, no bin/javac. The VM finds its own files through its library's real path.
void StageJreOfTheJdk(const fs::path& folder) {
  fs::create_directories(folder / "bin");
  for (const char* part : {"lib", "conf"}) fs::create_directory_symlink(fs::path(kJdk) / part, folder / part);
  fs::copy_file(fs::path(kJdk) / "release", folder / "release");
}

class OtherRuntimesE2E : public testing::Test {
 protected:
  // Only a JRE qualifies: the JDKs of /usr/lib/jvm and the one on PATH do not.
  void WriteIni(const std::string& runtime_lines = "") {
    launcher_.WriteIni("[Java Runtime Environment]\nMain Class=zevtest.Report\nJVM Source=only_JRE\n" + runtime_lines +
                       "\n[Class Path]\nClass Path=" + std::string(ZEV_TEST_JAR) + "\n");
  }
  ProcessResult Run(std::map<std::string, std::optional<std::string>> environment) {
    ProcessOptions options;
    options.environment = std::move(environment);
    options.environment.emplace("HOME", (root_ / "home").string());
    options.environment.emplace("JAVA_HOME", std::nullopt);
    options.environment.emplace("SDKMAN_DIR", std::nullopt);
    return RunLauncher(launcher_, {}, options);
  }

  StagedLauncher launcher_{"tool"};
  TempDir root_;
};

TEST_F(OtherRuntimesE2E, JavaHomeNamingAJreStartsTheProgramOnIt) {
  StageJreOfTheJdk(root_ / "jre");
  WriteIni();
  const ProcessResult result = Run({{"JAVA_HOME", (root_ / "jre").string() + "/"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.out.find("ZEV_JVM_HOME=" + (root_ / "jre").string() + "\n"), std::string::npos) << result.out;
}

TEST_F(OtherRuntimesE2E, SdkmanRuntimeStartsTheProgram) {
  const fs::path candidate = root_ / "home" / ".sdkman" / "candidates" / "java" / "17.0.15-jre";
  StageJreOfTheJdk(candidate);
  fs::create_directory_symlink(candidate, candidate.parent_path() / "current");
  WriteIni();
  const ProcessResult result = Run({});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // Both names lead to one runtime: the first in name order is used.
  EXPECT_NE(result.out.find("ZEV_JVM_HOME=" + candidate.string() + "\n"), std::string::npos) << result.out;
}

TEST_F(OtherRuntimesE2E, TurnedOffTheJreIsNotFound) {
  StageJreOfTheJdk(root_ / "jre");
  for (const char* value : {"No", "no", "NO"}) {
    WriteIni(std::string("Search Other Runtimes=") + value);
    const ProcessResult result = Run({{"JAVA_HOME", (root_ / "jre").string()}});
    EXPECT_EQ(result.exit_status, 255) << value << "\n" << result.out;
    EXPECT_NE(result.err.find("The Java Runtime Environment (JRE) was not found"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << value;
  }
}

TEST_F(OtherRuntimesE2E, TraceNamesEverySourceAndTheReasonForEachCandidate) {
  StageJreOfTheJdk(root_ / "jre");
  WriteIni();
  const fs::path trace = root_ / "trace.txt";
  const ProcessResult result = Run({{"JAVA_HOME", (root_ / "jre").string()}, {"ZEVLAUNCH_TRACE", trace.string()}});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string lines = ReadFile(trace);
  const std::string jre = "\"" + (root_ / "jre").string() + "/\"";
  const std::string release = ReadFile(fs::path(kJdk) / "release");
  const size_t at = release.find("JAVA_VERSION=\"");
  ASSERT_NE(at, std::string::npos);
  const std::string version = release.substr(at + 14, release.find('"', at + 14) - at - 14);
  for (const std::string& expected : {
           std::string("discovery: stored JRE Path: source JRE Path skipped: not set"),
           std::string(
               "discovery: installed runtimes: source JDK folders under /usr/lib/jvm skipped: kind or vendor not searched"),
           std::string("discovery: other runtimes: source JAVA_HOME = \"") + (root_ / "jre").string() + "\"",
           "discovery: other runtimes: candidate " + jre + " named \"" + (root_ / "jre").string() +
               "\" from JAVA_HOME version \"" + version + "\" JRE JavaSoft library",
           std::string("taken: ranked first"),
           std::string("discovery: other runtimes: source java on PATH"),
           std::string("rejected: kind or vendor not searched"),
           "discovery: chosen \"" + (root_ / "jre").string() + "/lib/server/libjvm.so\" from other runtimes",
       }) {
    EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
  }
}

}  // namespace
}  // namespace zev::test
