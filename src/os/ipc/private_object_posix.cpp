#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/ipc/private_object_posix.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zev::os {

namespace {

// An object removed between the exclusive create and the plain open is made afresh; an
// owner that keeps removing it stops us after a few rounds.
constexpr int kAttempts = 8;

}  // namespace

bool IsPrivateObject(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

SharedObjectError OpenPrivateObject(const std::string& name, FileDescriptor& fd) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // The umask can only take permissions away from 0600.
    fd.Reset(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd) return SharedObjectError::kNone;
    if (errno != EEXIST) return SharedObjectError::kUnavailable;
    // Without O_CREAT: an existing name is opened, never taken over, and the kernel's
    // protection of other users' files in sticky folders does not get in the way of the
    // check below.
    fd.Reset(::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0));
    if (fd) {
      if (IsPrivateObject(fd.Get())) return SharedObjectError::kNone;
      fd.Reset();
      errno = EPERM;
      return SharedObjectError::kForeign;
    }
    if (errno == ENOENT) continue;
    // Not ours to open, or a link planted in place of the object (shm_open never follows one).
    if (errno == EACCES || errno == EPERM || errno == ELOOP) return SharedObjectError::kForeign;
    return SharedObjectError::kUnavailable;
  }
  return SharedObjectError::kUnavailable;
}

}  // namespace zev::os
