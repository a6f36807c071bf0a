#include "support/other_user_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zev::test {

namespace {

// Ids from here on are free on ordinary machines; the first one without an account is used.
constexpr uid_t kFirstCandidate = 61234;

// Closes every descriptor but the standard ones and `keep_a`, `keep_b`.
void CloseOthers(int keep_a, int keep_b) {
  const int low = std::min(keep_a, keep_b), high = std::max(keep_a, keep_b);
  if (low > 3) ::close_range(3, static_cast<unsigned>(low - 1), 0);
  if (high > low + 1) ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
  ::close_range(static_cast<unsigned>(high + 1), UINT_MAX, 0);
}

bool BecomeUser(uid_t id) {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(id, id, id) == 0 && ::setresuid(id, id, id) == 0 &&
         ::geteuid() == id && ::getegid() == id;
}

[[noreturn]] void RunChild(uid_t id, int ready, int go, const std::function<bool()>& setup,
                           const std::function<int()>& finish) {
  CloseOthers(ready, go);
  const char answer = BecomeUser(id) && setup() ? '1' : '0';
  if (::write(ready, &answer, 1) != 1 || answer != '1') ::_exit(125);
  ::close(ready);
  char byte = 0;
  while (::read(go, &byte, 1) < 0 && errno == EINTR) {
  }
  ::_exit(finish());
}

}  // namespace

std::optional<uid_t> OtherUserId(std::string* reason) {
  if (::geteuid() != 0) {
    if (reason) *reason = "acting as a second user needs root (the tests run as another user)";
    return std::nullopt;
  }
  for (uid_t id = kFirstCandidate; id < kFirstCandidate + 1000; ++id) {
    if (::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr) return id;
  }
  if (reason) *reason = "no free user id";
  return std::nullopt;
}

OtherUserProcess::OtherUserProcess(const std::function<bool()>& setup, const std::function<int()>& finish) {
  const std::optional<uid_t> id = OtherUserId();
  if (!id) return;
  int ready[2], go[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  if (::pipe2(go, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) RunChild(*id, ready[1], go[0], setup, finish);
  ::close(ready[1]);
  ::close(go[0]);
  go_ = go[1];
  char answer = 0;
  if (pid_ > 0) {
    while (::read(ready[0], &answer, 1) < 0 && errno == EINTR) {
    }
  }
  ::close(ready[0]);
  ready_ = answer == '1';
}

OtherUserProcess::~OtherUserProcess() {
  if (pid_ > 0) Kill();
  if (go_ >= 0) ::close(go_);
}

int OtherUserProcess::Finish() {
  if (pid_ <= 0) return -1;
  ::close(go_);
  go_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void OtherUserProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
}

}  // namespace zev::test
