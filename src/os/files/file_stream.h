// One open file read or written in pieces: an archive as it arrives and is read back, the
// files unpacked from it. Paths are passed to the platform unchanged; callers apply the
// long-path rule. Failures leave the platform's last error set (os/error.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace zev::os {

// What a new file may be used for, by whom (POSIX modes; Windows gives every new file the
// folder's default security and ignores the difference).
enum class NewFileMode : uint8_t {
  kPrivate,     // 0600: the user's own scratch file
  kOrdinary,    // 0644 less the umask
  kExecutable,  // 0755 less the umask
};

// The error code of a volume that has no room left (ENOSPC, ERROR_DISK_FULL).
extern const uint32_t kErrorDiskFull;

class FileStream {
 public:
  FileStream();
  ~FileStream();  // closes the file
  FileStream(FileStream&&) noexcept;
  FileStream& operator=(FileStream&&) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Opens an existing regular file for reading (never following a link at its last
  // component, never waiting for a FIFO's writer). False on failure.
  bool OpenForReading(std::u16string_view path);
  // Creates a new file for writing; false when the name exists already (also as a link) or
  // the file cannot be created.
  bool CreateNew(std::u16string_view path, NewFileMode mode);

  // Reads up to `size` bytes at the current position: 0 at the end, nothing on failure.
  std::optional<size_t> Read(void* buffer, size_t size);
  // Reads exactly `size` bytes at `offset`; false when they cannot all be read. Windows moves
  // the position Read reads at; Linux leaves it.
  bool ReadAt(uint64_t offset, void* buffer, size_t size);
  // Writes all the bytes at the end; false on failure (a full disk among them).
  bool Write(const void* bytes, size_t size);
  // Writes the file's data to the disk.
  bool Flush();
  // The file's size in bytes; nothing when it cannot be read.
  std::optional<uint64_t> Size() const;
  bool IsOpen() const;
  void Close();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Creates a symbolic link at `path` that points at `target` (Linux; Windows refuses, as
// creating one there needs a privilege users rarely have). False on failure.
bool CreateSymbolicLink(std::u16string_view target, std::u16string_view path);

// Renames a folder on the same volume; fails when `to` exists (Linux: unless it is an empty
// folder, which is replaced). False on failure.
bool RenameFolder(std::u16string_view from, std::u16string_view to);

}  // namespace zev::os
