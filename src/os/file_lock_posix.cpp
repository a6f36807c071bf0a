#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "os/handles_posix.h"
#include "util/utf.h"

namespace zev::os {

struct FileLock::State {
  FileDescriptor file;
  bool held = false;
};

FileLock::FileLock() : state_(std::make_unique<State>()) {}

FileLock::~FileLock() { Unlock(); }

bool FileLock::Open(std::u16string_view path) {
  state_->file.Reset(::open(Utf16ToUtf8(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  return state_->file.IsValid();
}

bool FileLock::TryLock() {
  if (state_->held) return true;
  while (::flock(state_->file.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return state_->held = true;
}

void FileLock::Unlock() {
  if (!state_->held) return;
  ::flock(state_->file.Get(), LOCK_UN);
  state_->held = false;
}

}  // namespace zev::os
