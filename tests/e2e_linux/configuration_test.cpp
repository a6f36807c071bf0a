// Bad INI input, seen from outside on Linux: an INI file the launcher may not read, and a
// launcher installed below a folder path of more than 300 characters. (The bad and awkward
// INI files of both targets: e2e/configuration_test.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/launch.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

const std::string kMessage210 = "Main class was not specified in INI file.\n";
const std::string kMainClass = "[Java Runtime Environment]\r\nMain Class=com.example.Missing\r\n";

// Runs the launcher, through `prefix` (a program that runs it) when one is given.
LaunchResult RunLauncher(const StagedLauncher& launcher, const std::vector<std::string>& prefix = {}) {
  if (prefix.empty()) return Launch(launcher);
  LaunchOptions options{.arguments = {prefix.begin() + 1, prefix.end()}};
  options.arguments.push_back(launcher.Executable().string());
  return Launch(prefix.front(), options);
}

TEST(ConfigurationE2E, UnreadableIniFileEndsWithMessage210) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(kMainClass);
  std::vector<std::string> as_other_user;
  if (::geteuid() == 0) {
    // Root reads every file: run the launcher as nobody, for whom the file is unreadable.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
    ::chmod(launcher.Root().Path().c_str(), 0755);
    as_other_user = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  const LaunchResult readable = RunLauncher(launcher, as_other_user);
  ASSERT_EQ(readable.err.find(kMessage210), std::string::npos)
      << "the readable file must get past it: " << readable.err;
  ASSERT_EQ(::chmod(launcher.Ini().c_str(), 0), 0);
  const LaunchResult result = RunLauncher(launcher, as_other_user);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.err, kMessage210);
  EXPECT_EQ(result.exit_code, 255u);
}

// An INI that is no regular file is an unreadable one: a FIFO would hold the launcher in
// open() until someone writes to it, a link to /dev/zero would be read until the memory
// runs out.
TEST(ConfigurationE2E, IniFileThatIsAFifoOrALinkToADeviceEndsWithMessage210) {
  struct Case {
    std::string name;
    std::string link_to;  // none: a FIFO
  };
  const Case cases[] = {{.name = "FIFO", .link_to = ""}, {.name = "link to /dev/zero", .link_to = "/dev/zero"}};
  for (const Case& c : cases) {
    StagedLauncher launcher("tool");
    if (c.link_to.empty()) {
      ASSERT_EQ(::mkfifo(launcher.Ini().c_str(), 0600), 0) << c.name;
    } else {
      ASSERT_EQ(::symlink(c.link_to.c_str(), launcher.Ini().c_str()), 0) << c.name;
    }
    const LaunchResult result = Launch(launcher, {.timeout = std::chrono::seconds(20)});
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.err, kMessage210) << c.name;
    EXPECT_EQ(result.exit_code, 255u) << c.name;
  }
}

// The launcher below a folder path of more than 300 characters reads its own path whole
// (longer than the first buffer) and with it the INI file beside it.
TEST(ConfigurationE2E, LauncherBelowAFolderOf300Characters) {
  fs::path deep;
  while (deep.native().size() < 300) deep /= "a-folder-name-of-forty-characters-012345";
  StagedLauncher launcher("tool", deep);
  ASSERT_GT(launcher.Executable().native().size(), 300u);
  EXPECT_EQ(RunLauncher(launcher).err, kMessage210);
  launcher.WriteIni(kMainClass);
  const LaunchResult result = RunLauncher(launcher);
  EXPECT_EQ(result.err.find(kMessage210), std::string::npos) << result.err;
  EXPECT_NE(result.exit_code, 0u);
}

}  // namespace
}  // namespace zev::test
