/*
 * Carries out the stream operations on POSIX descriptors, converting each UTF-16 path to UTF-8 for
 * the system call. Opening or creating puts a descriptor into State, and reading, writing,
 * flushing and sizing then use it until it is closed or replaced. Transfers interrupted by a
 * signal are repeated, while other failures end the call.
 */
#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/files/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/handles_posix.h"
#include "util/utf.h"

namespace zev::os {

const uint32_t kErrorDiskFull = ENOSPC;

struct FileStream::State {
  FileDescriptor file;
};

FileStream::FileStream() : state_(std::make_unique<State>()) {}
FileStream::~FileStream() = default;
// A moved-from stream has no State, so it may only be destroyed or assigned to; even IsOpen would
// dereference null.
FileStream::FileStream(FileStream&&) noexcept = default;
FileStream& FileStream::operator=(FileStream&&) noexcept = default;

bool FileStream::OpenForReading(std::u16string_view path) {
  FileDescriptor file(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  // Tests the open descriptor, so the file checked is the one read later. A refusal leaves the
  // file already in state_ as it was.
  if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  state_->file = std::move(file);
  return true;
}

bool FileStream::CreateNew(std::u16string_view path, NewFileMode mode) {
  const mode_t permissions = mode == NewFileMode::kPrivate ? 0600 : mode == NewFileMode::kOrdinary ? 0644 : 0755;
  // Unlike OpenForReading, a failed creation still drops the file held before. The descriptor is
  // write-only, so Read and ReadAt fail on it.
  state_->file.Reset(
      ::open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, permissions));
  return state_->file.IsValid();
}

std::optional<size_t> FileStream::Read(void* buffer, size_t size) {
  for (;;) {
    const ssize_t read = ::read(state_->file.Get(), buffer, size);
    if (read >= 0) return static_cast<size_t>(read);
    if (errno != EINTR) return std::nullopt;
  }
}

bool FileStream::ReadAt(uint64_t offset, void* buffer, size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t read = ::pread(state_->file.Get(), bytes, size, static_cast<off_t>(offset));
    if (read < 0 && errno == EINTR) continue;
    // Zero means the file ended early: ten bytes wanted at offset 95 of a 100-byte file give five,
    // then 0, so the result is false with five bytes already stored.
    if (read <= 0) return false;
    bytes += read;
    size -= static_cast<size_t>(read);
    offset += static_cast<uint64_t>(read);
  }
  return true;
}

bool FileStream::Write(const void* bytes, size_t size) {
  const auto* data = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(state_->file.Get(), data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool FileStream::Flush() { return ::fsync(state_->file.Get()) == 0; }

std::optional<uint64_t> FileStream::Size() const {
  struct stat status {};
  if (::fstat(state_->file.Get(), &status) != 0) return std::nullopt;
  return static_cast<uint64_t>(status.st_size);
}

bool FileStream::IsOpen() const { return state_->file.IsValid(); }

void FileStream::Close() { state_->file.Reset(); }

bool CreateSymbolicLink(std::u16string_view target, std::u16string_view path) {
  return ::symlink(Utf16ToUtf8(target).c_str(), Utf16ToUtf8(path).c_str()) == 0;
}

bool RenameFolder(std::u16string_view from, std::u16string_view to) {
  return ::rename(Utf16ToUtf8(from).c_str(), Utf16ToUtf8(to).c_str()) == 0;
}

}  // namespace zev::os
