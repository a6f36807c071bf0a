#ifdef _WIN32
#error "POSIX implementation"
#endif
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "os/handles_posix.h"
#include "os/ipc/private_object_posix.h"
#include "os/ipc/shared_memory_probe.h"
#include "util/utf.h"

namespace zev::os {

namespace {

// POSIX shared memory objects are the files of /dev/shm (glibc's shm_open opens them there).
constexpr std::string_view kObjectFolder = "/dev/shm";

}  // namespace

bool SharedMemoryIsHeld(std::u16string_view name) {
  // Opened as the file it is rather than through shm_open, which knows no O_NONBLOCK: a FIFO
  // planted on the name would hold the open for ever. Only a block the launcher could have
  // made counts (a regular object of the user's, closed to others); a link is not followed.
  std::string path(kObjectFolder);
  const std::string object = Utf16ToUtf8(name);
  if (!object.starts_with('/')) path.push_back('/');
  path += object;
  const FileDescriptor block(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!block || !IsPrivateObject(block.Get())) return false;
  // A shared lock is refused exactly while the owner holds its exclusive one; taken, it is
  // given back at once by the descriptor's close.
  return ::flock(block.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace zev::os
