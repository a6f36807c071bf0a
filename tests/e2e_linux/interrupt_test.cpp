// Ctrl+C in a terminal: SIGINT for the foreground process group. The Linux launcher keeps
// what the java command does there with the real JDK: the VM's handler runs the program's
// shutdown hooks and the process ends with 130. The launcher installs no handler of its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/java_launcher.h"
#include "support/jdk_posix.h"
#include "support/process_posix.h"

namespace zev::test {
namespace {

// Starts the program, interrupts its process group once it says "ready", and reports how
// it ended.
ProcessResult InterruptWhenReady(const std::vector<std::string>& argv, const ProcessOptions& options = {}) {
  SpawnedProcess process = SpawnProcess(argv, options);
  ProcessResult result;
  if (process.pid < 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (result.out.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{.fd = process.out_fd, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t read = ::read(process.out_fd, buffer, sizeof buffer);
    if (read <= 0) break;
    result.out.append(buffer, static_cast<size_t>(read));
  }
  ::kill(-process.pid, SIGINT);
  if (!DrainPipes(process, result, deadline)) {
    result.timed_out = true;
    ::kill(-process.pid, SIGKILL);
  }
  int status = 0;
  while (::waitpid(process.pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = ExitStatusOf(status);
  return result;
}

TEST(InterruptE2E, CtrlCRunsTheShutdownHooksAndEndsWith130LikeJava) {
  const ProcessResult java = InterruptWhenReady({kJdk + "/bin/java", "-cp", ZEV_TEST_JAR, "zevtest.Console", "wait"});
  ASSERT_FALSE(java.timed_out);
  EXPECT_EQ(java.exit_status, 130);
  EXPECT_EQ(java.out, "ready\nshutdown hook\n");

  const JavaLauncher launcher({.main_class = "zevtest.Console"});
  ProcessOptions options;
  options.environment["XDG_CONFIG_HOME"] = (launcher.Root() / "config").string();
  const ProcessResult through_launcher =
      InterruptWhenReady({launcher.Launcher().Executable().string(), "wait"}, options);
  ASSERT_FALSE(through_launcher.timed_out);
  EXPECT_EQ(through_launcher.exit_status, java.exit_status);
  EXPECT_EQ(through_launcher.out, java.out);
  EXPECT_EQ(through_launcher.err, java.err);
}

}  // namespace
}  // namespace zev::test
