#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "util/utf.h"

namespace zev::os {

namespace {

// Another start may remove the name between our open and our lock (it removes the lock
// file of an assembler that has finished): the lock of a file that has no name any more
// guards nothing, so the open is tried again a few times.
constexpr int kAttempts = 4;

bool StillNamed(int fd, const std::string& name) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

bool IsOwnRegularFile(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

}  // namespace

std::optional<FileLock> FileLock::TryAcquire(std::u16string_view path, bool* held_elsewhere) {
  if (held_elsewhere) *held_elsewhere = false;
  const std::string name = Utf16ToUtf8(path);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return std::nullopt;
    FileLock lock(fd, std::u16string(path));
    if (!IsOwnRegularFile(fd)) return std::nullopt;
    int result = 0;
    do {
      result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {  // held by another process (or no locks here)
      if (held_elsewhere) *held_elsewhere = errno == EWOULDBLOCK;
      return std::nullopt;
    }
    if (StillNamed(fd, name)) return lock;
  }
  return std::nullopt;
}

void FileLock::RemoveAndRelease() {
  if (!Held()) return;
  ::unlink(Utf16ToUtf8(path_).c_str());
  Release();
}

void FileLock::Release() {
  if (native_ >= 0) ::close(static_cast<int>(std::exchange(native_, -1)));
}

}  // namespace zev::os
