#ifdef _WIN32
#error "POSIX implementation"
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/trace_sink.h"
#include "util/utf.h"

namespace zev::os {

void TraceFileTraits::Close(Value v) { ::close(static_cast<int>(v)); }

TraceFileFacts TraceSink::OpenFile(std::u16string_view target) {
  using Opened = TraceFileFacts::Opened;
  // Non-blocking, so that a FIFO without a reader fails at once instead of hanging the
  // start (one with a reader is refused as no regular file); never through a link.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
  const std::string path = Utf16ToUtf8(target);
  // Made here, exclusively: the file is then this process's own, readable by the user only.
  int descriptor = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (descriptor >= 0) {
    file_.Reset(descriptor);
    ::fcntl(descriptor, F_SETFL, O_APPEND);
    return {.opened = Opened::kCreated};
  }
  if (errno != EEXIST) return {};
  descriptor = ::open(path.c_str(), kFlags);
  if (descriptor < 0) return {.opened = errno == ELOOP ? Opened::kLink : Opened::kFailed};
  file_.Reset(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return {};
  ::fcntl(descriptor, F_SETFL, O_APPEND);
  return {.opened = Opened::kExisting, .regular = S_ISREG(status.st_mode) != 0, .owned = status.st_uid == ::geteuid()};
}

void TraceSink::Write(std::u16string_view text) {
  const int descriptor = standard_error_ ? STDERR_FILENO : static_cast<int>(file_.Get());
  if (descriptor < 0) return;
  const std::string bytes = Utf16ToUtf8(text);
  // One write: appends of a whole line are not interleaved with another writer's.
  [[maybe_unused]] const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
}

}  // namespace zev::os
