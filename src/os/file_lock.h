// An exclusive lock on a file that processes share by its path: held while one process
// writes what others must not write at the same time, and dropped by the system when its
// holder ends, however it ends (Windows: LockFileEx on the open file; Linux: flock). The
// lock file itself stays; it holds nothing.
#pragma once
#include <memory>
#include <string_view>

namespace zev::os {

class FileLock {
 public:
  FileLock();
  ~FileLock();  // releases the lock if held
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the lock file, creating it readable by the user only when it is missing (a link
  // at that name is not followed). False when it cannot be opened.
  bool Open(std::u16string_view path);
  // Takes the lock if nobody holds it; never waits. True when this process holds it now.
  bool TryLock();
  void Unlock();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zev::os
