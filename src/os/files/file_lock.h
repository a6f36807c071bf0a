// A lock file that one process takes and may hand to a child process it starts, which then
// holds it for the rest of its life (the class-data-sharing assembler holds its archive's
// lock this way; the store of fetched runtimes guards a download with one). Taking never
// waits: a held lock is an answer, not a reason to block.
//
// POSIX: flock(2) on the file. The lock belongs to the open file description, which a
// child inherits across exec, so it lasts until the last process holding the descriptor
// ends, whoever took it. A name removed and created again by another process is noticed
// (the locked file must still be the one the name refers to).
// Windows: the file opened without any sharing, marked delete-on-close. A byte-range lock
// (LockFileEx) belongs to the process that took it and would end with the launcher; an
// open without sharing lasts as long as the file object, which an inherited handle keeps
// open, and nobody else can open the name meanwhile. The file goes with its last handle.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();  // releases this process's hold
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock of `path`, creating the file for this user only when it is missing.
  // Nothing when another process holds it (`held_elsewhere`, when given, is then set), or
  // when the name cannot be opened as a regular file of this user (POSIX: a link in its
  // place is not followed).
  static std::optional<FileLock> TryAcquire(std::u16string_view path, bool* held_elsewhere = nullptr);

  bool Held() const;

  // Removes the file's name while the lock is still held, then releases the lock, so that
  // no other process can take the removed file for the lock (Windows: the file goes when
  // the handle closes, which releases too).
  void RemoveAndRelease();

  // The descriptor or handle, for handing the lock to a child process; -1 when not held.
  intptr_t Native() const { return native_; }

 private:
  explicit FileLock(intptr_t native, std::u16string path) : native_(native), path_(std::move(path)) {}
  void Release();

  intptr_t native_ = -1;
  std::u16string path_{};
};

}  // namespace zev::os
