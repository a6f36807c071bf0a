#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/file_lock.h"

#include "os/handles_win.h"
#include "os/win32.h"

namespace zev::os {

struct FileLock::State {
  KernelHandle file;
  bool held = false;
};

FileLock::FileLock() : state_(std::make_unique<State>()) {}

FileLock::~FileLock() { Unlock(); }

bool FileLock::Open(std::u16string_view path) {
  const std::u16string name(path);
  // Shared for reading and writing: every start opens the file; the byte lock decides.
  state_->file.Reset(::CreateFileW(W(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return state_->file.IsValid();
}

bool FileLock::TryLock() {
  if (state_->held) return true;
  OVERLAPPED at{};
  state_->held = ::LockFileEx(state_->file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
  return state_->held;
}

void FileLock::Unlock() {
  if (!state_->held) return;
  OVERLAPPED at{};
  ::UnlockFileEx(state_->file.Get(), 0, 1, 0, &at);
  state_->held = false;
}

}  // namespace zev::os
