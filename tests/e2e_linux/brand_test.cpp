// zevlaunch-brand on Linux, run as a program: a jar embedded in the Linux launcher starts on
// the installed JDK with "Embedded Jar" and no class path, another jar takes its place, and
// every kind of bad input is refused with the target left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e_linux/jvm_launch.h"
#include "support/brand_samples.h"
#include "support/images.h"
#include "support/process_posix.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

const std::string kBrand = ZEV_BRAND_BINARY;
const std::string kSampleJar = ZEV_TEST_SAMPLE_JAR;

ProcessResult Brand(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{kBrand};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProcess(argv);
}

// The INI of a launcher whose classes come from its own executable.
std::string EmbeddedJarIni(const std::string& main_class, const std::string& runtime = kJdk) {
  return "[Java Runtime Environment]\nMain Class=" + main_class + "\nJRE Path=" + runtime +
         "/\n[Application]\nEmbedded Jar=Yes\n";
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The jar is appended as it is (its offsets count from its own start), which both the
// runtime of the Parts' time and a current one read from the executable.
class EmbeddedJarOnEachRuntime : public ::testing::TestWithParam<const char*> {};

TEST_P(EmbeddedJarOnEachRuntime, StartsWithTheExecutableAsItsOnlyClassPath) {
  const std::string runtime = GetParam();
  if (!fs::exists(fs::path(runtime) / "release")) GTEST_SKIP() << runtime << " is not installed";
  StagedLauncher launcher("app");
  const ProcessResult branded = Brand({"--embed-jar", ZEV_TEST_JAR, launcher.Executable().string()});
  ASSERT_EQ(branded.exit_status, 0) << branded.err;
  EXPECT_NE(branded.out.find("branded " + launcher.Executable().string()), std::string::npos) << branded.out;
  EXPECT_EQ(fs::file_size(launcher.Executable()), fs::file_size(LauncherBinary()) + fs::file_size(ZEV_TEST_JAR));
  const ZipCheck jar = CheckZipOffsets(ReadFile(launcher.Executable()));
  EXPECT_EQ(jar.fault, std::nullopt);
  EXPECT_EQ(jar.start, fs::file_size(LauncherBinary()));
  launcher.WriteIni(EmbeddedJarIni("zevtest.Report", runtime));
  const ProcessResult run = RunLauncher(launcher, {"one"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find("java.class.path=" + launcher.Executable().string() + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ZEV_JVM_HOME=" + runtime), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "") << "no message: the executable is the class path";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, EmbeddedJarOnEachRuntime,
                         ::testing::Values("/usr/lib/jvm/java-17-openjdk-amd64", "/usr/lib/jvm/temurin-25-jdk-amd64"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? "Jdk17" : "Temurin25";
                         });

TEST(BrandE2E, AnotherJarTakesThePlaceOfTheFirst) {
  StagedLauncher launcher("app");
  ASSERT_EQ(Brand({"--embed-jar", ZEV_TEST_JAR, launcher.Executable().string()}).exit_status, 0);
  const ProcessResult again = Brand({"--embed-jar=" + kSampleJar, launcher.Executable().string()});
  ASSERT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(fs::file_size(launcher.Executable()), fs::file_size(LauncherBinary()) + fs::file_size(kSampleJar));
  launcher.WriteIni(EmbeddedJarIni("zevlaunch.sample.SampleApp"));
  const ProcessResult sample = RunLauncher(launcher, {"--demo"});
  EXPECT_EQ(sample.exit_status, 0) << sample.err;
  EXPECT_NE(sample.out.find("Hello from the zevlaunch sample application."), std::string::npos) << sample.out;
  launcher.WriteIni(EmbeddedJarIni("zevtest.Report"));
  EXPECT_NE(RunLauncher(launcher).exit_status, 0) << "the first jar's classes are gone";
}

TEST(BrandE2E, ALinkedTargetStaysALinkAndKeepsItsPermissions) {
  StagedLauncher launcher("app");
  fs::permissions(launcher.Executable(), fs::perms(0750));
  const fs::path link = launcher.Folder() / "link";
  fs::create_symlink(launcher.Executable(), link);
  ASSERT_EQ(Brand({"--embed-jar", kSampleJar, link.string()}).exit_status, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(launcher.Executable()).permissions(), fs::perms(0750));
  EXPECT_EQ(CheckZipOffsets(ReadFile(launcher.Executable())).names.empty(), false);
  EXPECT_EQ(FolderNames(launcher.Folder()), (std::vector<std::string>{"app", "link"}));
}

TEST(BrandE2E, HelpNamesEveryOption) {
  const ProcessResult help = Brand({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* option : {"--icon", "--version", "--file-version", "--product-version", "--execution-level",
                             "--code-page", "--dpi-awareness", "--embed-jar"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

// Each row brands a target of its own; afterwards the target holds what it held before and
// the folder nothing new. An argument "@name" names a file of the row's folder.
TEST(BrandE2E, RefusesBadInputAndLeavesTheTargetAsItWas) {
  const std::string launcher_bytes = ReadFile(LauncherBinary());
  struct Case {
    std::string target;  // the bytes of the file to brand
    std::vector<std::string> arguments;
    int exit_status = 1;
    std::string message;
  };
  const Case cases[] = {
      {.target = "#!/bin/sh\necho hello\n", .arguments = {"--embed-jar", "@good.jar"}, .message = "not an executable"},
      {.target = ElfHeader(2), .arguments = {"--embed-jar", "@good.jar"}, .message = "not the zevlaunch launcher"},
      {.target = launcher_bytes, .arguments = {"--embed-jar", "@text.jar"}, .message = "text.jar: not a jar (zip) file"},
      {.target = launcher_bytes, .arguments = {"--embed-jar", "@missing.jar"}, .message = "cannot read"},
      {.target = launcher_bytes, .arguments = {"--icon", "@broken.ico"}, .message = "broken.ico: broken icon file"},
      {.target = launcher_bytes, .arguments = {"--icon", "@good.ico"}, .message = "only --embed-jar applies"},
      {.target = launcher_bytes, .arguments = {"--execution-level", "asInvoker"}, .message = "only --embed-jar applies"},
      {.target = launcher_bytes,
       .arguments = {"--dpi-awareness", "per-monitor-v2"},
       .message = "only --embed-jar applies"},
      {.target = launcher_bytes + "appended bytes",
       .arguments = {"--embed-jar", "@good.jar"},
       .message = "no embedded jar"},
      {.target = launcher_bytes, .arguments = {"--embed-jar="}, .exit_status = 2, .message = "--embed-jar needs a file"},
      {.target = launcher_bytes,
       .arguments = {"--version", "Colour=red"},
       .exit_status = 2,
       .message = "unknown version string"},
      {.target = launcher_bytes, .arguments = {"--execution-level", "root"}, .exit_status = 2, .message = "asInvoker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir folder;
    WriteFile(folder / "good.jar", ReadFile(kSampleJar));
    WriteFile(folder / "text.jar", "this is no archive");
    WriteFile(folder / "good.ico", EncodeIcon(BrandTestIcon()));
    WriteFile(folder / "broken.ico", EncodeIcon(BrandTestIcon()).substr(0, 100));
    WriteFile(folder / "app", c.target);
    const std::vector<std::string> before = FolderNames(folder.Path());
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      arguments.push_back(argument.starts_with("@") ? (folder / argument.substr(1)).string() : argument);
    }
    arguments.push_back((folder / "app").string());
    const ProcessResult result = Brand(arguments);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.rfind("zevlaunch-brand: ", 0), 0u) << result.err;
    EXPECT_TRUE(ReadFile(folder / "app") == c.target) << "the target changed";
    EXPECT_EQ(FolderNames(folder.Path()), before);
  }
}

// A FIFO as the icon, the jar or the target (no writer behind it) is refused at once: the
// command once waited for ever to open it.
TEST(BrandE2E, AFifoInPlaceOfAFileIsRefusedAtOnce) {
  for (const std::string which : {"--icon", "--embed-jar", "target"}) {
    SCOPED_TRACE(which);
    TempDir folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    WriteFile(folder / "app", ReadFile(LauncherBinary()));
    std::vector<std::string> arguments;
    if (which == "target") {
      arguments = {"--embed-jar", kSampleJar, (folder / "fifo").string()};
    } else {
      arguments = {which, (folder / "fifo").string(), (folder / "app").string()};
    }
    ProcessOptions options;
    options.timeout = std::chrono::seconds(20);
    std::vector<std::string> argv{kBrand};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = RunProcess(argv, options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
    EXPECT_TRUE(ReadFile(folder / "app") == ReadFile(LauncherBinary())) << "the target changed";
  }
}

}  // namespace
}  // namespace zev::test

namespace zev::test {
namespace {

// An ELF file that is not the launcher is named so, whatever the command was to change.
TEST(BrandE2E, AnElfFileThatIsNotTheLauncherIsNamedSoForEveryOption) {
  TempDir folder;
  const fs::path icon = folder / "app.ico";
  WriteFile(icon, EncodeIcon(BrandTestIcon()));
  const std::vector<std::vector<std::string>> options = {
      {"--icon", icon.string()},        {"--version", "ProductName=Tool"},  {"--file-version", "1.2.3.4"},
      {"--product-version", "1.2.3.4"}, {"--execution-level", "asInvoker"}, {"--embed-jar", ZEV_TEST_JAR}};
  for (const std::vector<std::string>& option : options) {
    const fs::path target = folder / "true";
    fs::copy_file("/bin/true", target, fs::copy_options::overwrite_existing);
    const std::string before = ReadFile(target);
    std::vector<std::string> arguments = option;
    arguments.push_back(target.string());
    const ProcessResult result = Brand(arguments);
    EXPECT_EQ(result.exit_status, 1) << option[0];
    EXPECT_NE(result.err.find("not the zevlaunch launcher"), std::string::npos) << option[0] << ": " << result.err;
    EXPECT_EQ(ReadFile(target), before) << option[0];
  }
}

}  // namespace
}  // namespace zev::test
