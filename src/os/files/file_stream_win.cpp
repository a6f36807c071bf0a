/*
 * Carries out the stream operations on Win32 file handles. Opening or creating puts a handle into
 * State, and the other methods work on it until it is closed or replaced. Read, ReadAt and Write
 * share the handle's single file position, so each call can change where the next Read starts.
 * Transfers are cut into pieces of at most 1 GiB.
 */
#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/files/file_stream.h"

#include <algorithm>

#include "os/handles_win.h"
#include "os/win32.h"

namespace zev::os {

const uint32_t kErrorDiskFull = ERROR_DISK_FULL;

struct FileStream::State {
  KernelHandle file;
};

namespace {

// ReadFile and WriteFile take 32-bit lengths: larger requests go in pieces.
DWORD Piece(size_t size) { return static_cast<DWORD>(std::min<size_t>(size, 1u << 30)); }

}  // namespace

FileStream::FileStream() : state_(std::make_unique<State>()) {}
FileStream::~FileStream() = default;
FileStream::FileStream(FileStream&&) noexcept = default;
FileStream& FileStream::operator=(FileStream&&) noexcept = default;

bool FileStream::OpenForReading(std::u16string_view path) {
  // The view need not end in a null character, which CreateFileW requires, hence the copy.
  const std::u16string name(path);
  // A reparse point is opened as itself, and then refused as no regular file.
  KernelHandle file(::CreateFileW(W(name), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !::GetFileInformationByHandle(file.Get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
    return false;
  }
  state_->file = std::move(file);
  return true;
}

bool FileStream::CreateNew(std::u16string_view path, NewFileMode) {
  const std::u16string name(path);
  // Read access lets the same stream read back what it wrote. While it is open, OpenForReading on
  // this path fails, because that call does not share write access.
  state_->file.Reset(::CreateFileW(W(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  return state_->file.IsValid();
}

std::optional<size_t> FileStream::Read(void* buffer, size_t size) {
  DWORD read = 0;
  // One call returns at most one piece, so a 3 GiB request yields 1 GiB or less and the caller
  // repeats until 0.
  if (!::ReadFile(state_->file.Get(), buffer, Piece(size), &read, nullptr)) return std::nullopt;
  return read;
}

bool FileStream::ReadAt(uint64_t offset, void* buffer, size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    OVERLAPPED at{};
    // The 64-bit offset is split into halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    if (!::ReadFile(state_->file.Get(), bytes, Piece(size), &read, &at) || read == 0) return false;
    bytes += read;
    size -= read;
    offset += read;
  }
  return true;
}

bool FileStream::Write(const void* bytes, size_t size) {
  const auto* data = static_cast<const char*>(bytes);
  LARGE_INTEGER end{};
  // Earlier reads may have left the position inside the file, where writing would overwrite data.
  // Afterwards the position is at the end, so a following Read returns 0.
  if (!::SetFilePointerEx(state_->file.Get(), end, nullptr, FILE_END)) return false;
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(state_->file.Get(), data, Piece(size), &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// FlushFileBuffers needs a handle with write access, so this fails on a stream from
// OpenForReading.
bool FileStream::Flush() { return ::FlushFileBuffers(state_->file.Get()) != FALSE; }

std::optional<uint64_t> FileStream::Size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(state_->file.Get(), &size)) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

bool FileStream::IsOpen() const { return state_->file.IsValid(); }

void FileStream::Close() { state_->file.Reset(); }

bool CreateSymbolicLink(std::u16string_view, std::u16string_view) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

bool RenameFolder(std::u16string_view from, std::u16string_view to) {
  const std::u16string source(from), target(to);
  // Without flags the move neither replaces an existing target nor falls back to copying to
  // another volume.
  return ::MoveFileExW(W(source), W(target), 0) != FALSE;
}

}  // namespace zev::os
