// A service under systemd (Type=notify): the launcher tells the notification socket that
// NOTIFY_SOCKET names READY=1 with its pid once main is called and STOPPING=1 once the VM
// ends, takes the variable away from the Java program, and leaves SIGTERM to the VM. The
// socket here is the test's own, bound to a path or to an abstract name.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>

#include "support/java_launcher.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

// A datagram socket bound to `address` (a path, or an abstract name after '@').
class NotifySocket {
 public:
  explicit NotifySocket(std::string address) : address_(std::move(address)) {
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un bound{};
    bound.sun_family = AF_UNIX;
    std::memcpy(bound.sun_path, address_.data(), address_.size());
    const bool abstract = address_[0] == '@';
    if (abstract) bound.sun_path[0] = '\0';
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size() + (abstract ? 0 : 1));
    bound_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&bound), length) == 0;
  }
  ~NotifySocket() { ::close(socket_); }
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;

  bool Bound() const { return bound_; }
  const std::string& Address() const { return address_; }

  // The next datagram, waiting up to `timeout`; nothing when none came.
  std::optional<std::string> Receive(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const {
    pollfd readable{socket_, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(timeout.count())) != 1) return std::nullopt;
    char datagram[4096];
    const ssize_t size = ::recv(socket_, datagram, sizeof datagram, 0);
    if (size < 0) return std::nullopt;
    return std::string(datagram, static_cast<size_t>(size));
  }

 private:
  std::string address_;
  int socket_ = -1;
  bool bound_ = false;
};

// Whether the process has mapped the JVM library: its VM is at least being created.
bool HasJvmMapped(uint32_t process_id) {
  return ReadFile("/proc/" + std::to_string(process_id) + "/maps").find("/libjvm.so") != std::string::npos;
}

JavaProgram ServiceProgram() {
  return {.main_class = "zevtest.Notified", .application_lines = "Application Type=service"};
}

TEST(SystemdNotifyE2E, ReadyAfterTheVmAndStoppingAtTheEndForAReturningMainAndForSystemExit) {
  struct Case {
    const char* how;
    std::string address;  // below the test's folder, or an abstract name
    uint32_t exit_code;
  };
  const TempDir folder;
  const Case cases[] = {
      {.how = "return", .address = (folder / "notify").string(), .exit_code = 0},
      {.how = "2", .address = "@zevtest-notify-" + std::to_string(::getpid()), .exit_code = 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const NotifySocket socket(c.address);
    ASSERT_TRUE(socket.Bound()) << c.address;
    JavaLauncher java(ServiceProgram());
    const fs::path go = java.Root() / "go";
    java.Defaults().environment["NOTIFY_SOCKET"] = c.address;
    java.Defaults().environment["ZEV_GO"] = go.string();
    LaunchedProcess launched = java.Start({c.how});
    ASSERT_TRUE(launched.Started());
    const std::optional<std::string> ready = socket.Receive();
    ASSERT_TRUE(ready.has_value()) << "no READY=1";
    EXPECT_EQ(*ready, "READY=1\nMAINPID=" + std::to_string(launched.Id()));
    EXPECT_TRUE(HasJvmMapped(launched.Id()));
    WriteFile(go, "");
    EXPECT_EQ(socket.Receive(), std::optional<std::string>("STOPPING=1"));
    const LaunchResult result = launched.Finish();
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    // Printed once READY=1 had come; the Java program does not see the variable.
    EXPECT_EQ(result.out, "NOTIFY_SOCKET=null\n");
    EXPECT_EQ(socket.Receive(std::chrono::milliseconds(0)), std::nullopt) << "one READY=1, one STOPPING=1";
  }
}

TEST(SystemdNotifyE2E, SigtermIsTheVmsItRunsTheShutdownHookEndsWith143AndStoppingIsSent) {
  const TempDir folder;
  const NotifySocket socket((folder / "notify").string());
  ASSERT_TRUE(socket.Bound());
  JavaLauncher java(ServiceProgram());
  const fs::path hook_installed = java.Root() / "hook installed";
  java.Defaults().environment["NOTIFY_SOCKET"] = socket.Address();
  java.Defaults().environment["ZEV_GO"] = hook_installed.string();
  LaunchedProcess launched = java.Start({"hold"});
  ASSERT_TRUE(socket.Receive().has_value()) << "no READY=1";
  for (int i = 0; i < 3000 && !fs::exists(hook_installed); ++i) ::usleep(10000);
  ASSERT_TRUE(fs::exists(hook_installed));
  ::kill(static_cast<pid_t>(launched.Id()), SIGTERM);
  EXPECT_EQ(socket.Receive(), std::optional<std::string>("STOPPING=1"));
  const LaunchResult result = launched.Finish();
  EXPECT_EQ(result.exit_code, 143u) << result.err;
  EXPECT_EQ(result.out, "NOTIFY_SOCKET=null\nshutdown hook\n");
}

// Only a service speaks to systemd: an ordinary application leaves the socket alone and its
// program sees the variable as it was.
TEST(SystemdNotifyE2E, AnOrdinaryApplicationSendsNothingAndKeepsTheVariable) {
  const TempDir folder;
  const NotifySocket socket((folder / "notify").string());
  JavaLauncher java({.main_class = "zevtest.Notified"});
  WriteFile(java.Root() / "go", "");
  java.Defaults().environment["NOTIFY_SOCKET"] = socket.Address();
  java.Defaults().environment["ZEV_GO"] = (java.Root() / "go").string();
  const LaunchResult result = java.Run({"return"});
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_EQ(result.out, "NOTIFY_SOCKET=" + socket.Address() + "\n");
  EXPECT_EQ(socket.Receive(std::chrono::milliseconds(0)), std::nullopt);
}

}  // namespace
}  // namespace zev::test
