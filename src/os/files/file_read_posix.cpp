#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/files/file_read_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zev::os {

OpenedFile OpenRegularFile(const std::string& path, FileDescriptor& file, struct stat& info, bool* named_by_link) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  file.Reset(::open(path.c_str(), kFlags | (named_by_link ? O_NOFOLLOW : 0)));
  const bool link = named_by_link && !file && errno == ELOOP;
  if (link) file.Reset(::open(path.c_str(), kFlags));
  if (named_by_link) *named_by_link = link;
  if (!file) return {errno == ENOENT ? OpenOutcome::kMissing : OpenOutcome::kFailed, errno};
  if (::fstat(file.Get(), &info) != 0) return {OpenOutcome::kFailed, errno};
  if (S_ISDIR(info.st_mode)) return {OpenOutcome::kFolder, EISDIR};
  if (!S_ISREG(info.st_mode)) return {OpenOutcome::kNotRegular, 0};
  return {OpenOutcome::kOpened, 0};
}

int ReadOpenedFile(int file, size_t expected, size_t limit, std::string& bytes) {
  // One byte more than the file holds, so that a file that has grown since is seen; a read
  // that ends at the size the file has is its end, without a further read that finds none.
  bytes.resize(std::min(expected + 1, limit));
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= limit) break;
      bytes.resize(std::min(bytes.size() * 2, limit));
    }
    const ssize_t n = ::read(file, bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    filled += static_cast<size_t>(n);
    if (filled == expected && filled < bytes.size()) break;
  }
  bytes.resize(filled);
  return 0;
}

}  // namespace zev::os
