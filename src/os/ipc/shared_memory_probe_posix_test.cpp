// The look at a single-instance block that changes nothing: held only when a block the
// launcher could have made is there with its owner's lock taken; anything else planted on
// the name (a FIFO, a link, an object open to others or another user's) is no block, and
// never holds the look up.
#include "os/ipc/shared_memory_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/other_user_posix.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

std::string FreshName(const char* what) {
  static int serial = 0;
  return "/zevtest-probe-" + std::to_string(::getpid()) + "-" + what + "-" + std::to_string(serial++);
}

// An object made the way the launcher makes a block, with `mode`; its lock taken when asked.
// The descriptor stays open (and the lock held) for as long as the test runs.
bool MakeBlock(const std::string& name, mode_t mode, bool locked) {
  const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
  if (fd < 0 || ::fchmod(fd, mode) != 0 || ::ftruncate(fd, 4096) != 0) return false;
  return !locked || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// The probe's answer from a child that is ended after five seconds: 1 held, 0 not, -1 hung.
int ProbeInChild(const std::string& name) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(5);
    ::_exit(os::SharedMemoryIsHeld(PathText(fs::path(name))) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Removed {
  std::string name;
  ~Removed() { ::unlink(("/dev/shm" + name).c_str()); }
};

TEST(SharedMemoryProbePosix, OnlyALockedBlockOfTheUsersOwnIsHeld) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& name)> plant;
    int expected;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) { return true; }, 0},
      {"a block, its lock held", [](const std::string& name) { return MakeBlock(name, 0600, true); }, 1},
      {"a block left by an owner that ended", [](const std::string& name) { return MakeBlock(name, 0600, false); }, 0},
      {"a FIFO", [](const std::string& name) { return ::mkfifo(("/dev/shm" + name).c_str(), 0600) == 0; }, 0},
      {"a block open to others, its lock held", [](const std::string& name) { return MakeBlock(name, 0644, true); }, 0},
      {"a link to a held block",
       [](const std::string& name) {
         return MakeBlock(name + "-target", 0600, true) &&
                ::symlink(("/dev/shm" + name + "-target").c_str(), ("/dev/shm" + name).c_str()) == 0;
       },
       0},
  };
  for (const Case& c : cases) {
    const std::string name = FreshName("case");
    const Removed removed{name}, target{name + "-target"};
    ASSERT_TRUE(c.plant(name)) << c.what;
    EXPECT_EQ(ProbeInChild(name), c.expected) << c.what;
  }
}

TEST(SharedMemoryProbePosix, AnotherUsersLockedBlockIsNotHeld) {
  std::string reason;
  if (!OtherUserId(&reason)) GTEST_SKIP() << reason;
  const std::string name = FreshName("foreign");
  const Removed removed{name};
  OtherUserProcess other([&] { return MakeBlock(name, 0600, true); });
  ASSERT_TRUE(other.Ready());
  EXPECT_EQ(ProbeInChild(name), 0);
}

}  // namespace
}  // namespace zev::test
