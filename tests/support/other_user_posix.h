// Another local user, for the tests of what other users of the machine can do to the
// launcher's shared objects. The kernel knows users by their ids alone, so as root a child
// process switches to an id that no account of the machine has; that is a second user in
// every respect the tests need, and nothing is left behind in the account database. Not
// root: there is no second user, and the tests that need one skip.
#pragma once
#ifdef _WIN32
#error "POSIX test helper"
#endif
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace zev::test {

// The other user's id; nothing (and why in `reason`) when this process cannot act as one.
std::optional<uid_t> OtherUserId(std::string* reason = nullptr);

// A child process that runs as the other user: `setup` runs in it first (what it opens
// stays open: the child keeps running until Finish or the end of the object), then
// `finish`, once the parent calls Finish, whose result is the child's exit code. The child
// holds no descriptor of the parent's.
class OtherUserProcess {
 public:
  OtherUserProcess(
      const std::function<bool()>& setup, const std::function<int()>& finish = [] { return 0; });
  ~OtherUserProcess();
  OtherUserProcess(const OtherUserProcess&) = delete;
  OtherUserProcess& operator=(const OtherUserProcess&) = delete;

  // Whether the child switched users and its setup succeeded.
  bool Ready() const { return ready_; }

  // Runs `finish` in the child and returns its result; -1 when the child did not end well.
  int Finish();

  // Ends the child at once.
  void Kill();

 private:
  pid_t pid_ = 0;
  int go_ = -1;  // the parent's end of the pipe the child waits on
  bool ready_ = false;
};

}  // namespace zev::test
