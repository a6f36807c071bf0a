#ifdef _WIN32
#error "POSIX implementation"
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "os/handles_posix.h"
#include "tools/brand/target_file.h"
#include "util/utf.h"

namespace zev::brand {

struct SideFile::Handle {
  os::FileDescriptor descriptor;
  mode_t mode = 0644;
};

namespace {

constexpr unsigned kAttempts = 100;

Failure SystemFailure(const char16_t* what, const std::u16string& path, int error) {
  return Failure{std::u16string(what) + path + u": " + Utf8ToUtf16(std::strerror(error))};
}

// The file a symbolic link points to, so that replacing it keeps the link; the path
// itself when it is no link or cannot be resolved.
std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

Result<Bytes> ReadWholeFile(const std::u16string& path) {
  // Without blocking, so that a FIFO without a writer is refused at once instead of holding
  // the command for ever; only a regular file is read (a FIFO or a device may never end).
  os::FileDescriptor file(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!file || ::fstat(file.Get(), &status) != 0) return SystemFailure(u"cannot read ", path, errno);
  if (S_ISDIR(status.st_mode)) return SystemFailure(u"cannot read ", path, EISDIR);
  if (!S_ISREG(status.st_mode)) return Failure{u"cannot read " + path + u": not a regular file"};
  ::fcntl(file.Get(), F_SETFL, 0);
  Bytes bytes;
  for (;;) {
    uint8_t chunk[1 << 16];
    const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SystemFailure(u"cannot read ", path, errno);
    if (got == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

Result<SideFile> SideFile::Create(const std::u16string& target, std::u16string_view tag) {
  const std::string resolved = ResolvedPath(Utf16ToUtf8(target));
  auto handle = std::make_unique<Handle>();
  struct stat status {};
  if (::stat(resolved.c_str(), &status) == 0) handle->mode = status.st_mode & 07777;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    const std::u16string path = SideFileName(Utf8ToUtf16(resolved), tag, static_cast<unsigned>(::getpid()) + attempt);
    handle->descriptor.Reset(::open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (handle->descriptor) return SideFile(Utf8ToUtf16(resolved), path, std::move(handle));
    if (errno != EEXIST) return SystemFailure(u"cannot create ", path, errno);
  }
  return SystemFailure(u"cannot create a new file beside ", target, EEXIST);
}

SideFile::SideFile(std::u16string target, std::u16string path, std::unique_ptr<Handle> handle)
    : target_(std::move(target)), path_(std::move(path)), handle_(std::move(handle)) {}

SideFile::SideFile(SideFile&& other) noexcept
    : target_(std::move(other.target_)), path_(std::exchange(other.path_, {})), handle_(std::move(other.handle_)), keep_(other.keep_) {}

SideFile::~SideFile() {
  if (handle_) handle_->descriptor.Reset();
  if (!keep_ && !path_.empty()) ::unlink(Utf16ToUtf8(path_).c_str());
}

Status SideFile::Write(ByteView bytes) {
  const int descriptor = handle_->descriptor.Get();
  for (size_t written = 0; written < bytes.size();) {
    const ssize_t put = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return SystemFailure(u"cannot write ", path_, put < 0 ? errno : ENOSPC);
    written += static_cast<size_t>(put);
  }
  // The replacement keeps the target's permissions (the Linux launcher stays executable).
  if (::fchmod(descriptor, handle_->mode) != 0 || ::fsync(descriptor) != 0) return SystemFailure(u"cannot write ", path_, errno);
  if (::close(handle_->descriptor.Release()) != 0) return SystemFailure(u"cannot write ", path_, errno);
  return {};
}

Status SideFile::ReplaceTarget() {
  if (::rename(Utf16ToUtf8(path_).c_str(), Utf16ToUtf8(target_).c_str()) != 0) return SystemFailure(u"cannot replace ", target_, errno);
  keep_ = true;
  return {};
}

}  // namespace zev::brand
