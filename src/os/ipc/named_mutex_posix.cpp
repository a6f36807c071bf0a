#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/ipc/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <thread>

#include "os/handles_posix.h"
#include "os/ipc/private_object_posix.h"
#include "util/utf.h"

namespace zev::os {

struct NamedMutex::State {
  FileDescriptor fd;
  std::string name;
  bool held = false;
};

NamedMutex::NamedMutex() : state_(std::make_unique<State>()) {}
NamedMutex::~NamedMutex() { Unlock(); }

SharedObjectResult NamedMutex::Open(std::u16string_view name) {
  Unlock();
  state_->name = Utf16ToUtf8(name);
  // Another user's object under this name would let that user hold the lock for ever.
  return {OpenPrivateObject(state_->name, state_->fd)};
}

bool NamedMutex::Lock(std::chrono::milliseconds timeout) {
  if (!state_->fd) return false;
  if (state_->held) return true;
  // flock has no time-out of its own: poll, with a short pause that grows a little.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (::flock(state_->fd.Get(), LOCK_EX | LOCK_NB) == 0) {
      struct stat status {};
      if (::fstat(state_->fd.Get(), &status) == 0 && status.st_nlink > 0) break;
      // The name was removed while we waited: the lock that counts is the new object's.
      if (!Open(Utf8ToUtf16(state_->name))) return false;
      continue;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(5)) pause *= 2;
  }
  state_->held = true;
  return true;
}

void NamedMutex::Unlock() {
  if (!state_->held) return;
  ::flock(state_->fd.Get(), LOCK_UN);
  state_->held = false;
}

void NamedMutex::RemoveName(std::u16string_view name) { ::shm_unlink(Utf16ToUtf8(name).c_str()); }

}  // namespace zev::os
