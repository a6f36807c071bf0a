#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/files/file_lock.h"

#include <utility>

#include "os/win32.h"

namespace zev::os {

std::optional<FileLock> FileLock::TryAcquire(std::u16string_view path, bool* held_elsewhere) {
  if (held_elsewhere) *held_elsewhere = false;
  const std::u16string name(path);
  // No sharing at all: while any handle of this open exists (the launcher's, or the one
  // its child inherited), every other open of the name fails with a sharing violation.
  // FILE_FLAG_OPEN_REPARSE_POINT: a link planted on the name is opened itself and refused.
  const HANDLE file =
      ::CreateFileW(W(name), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (held_elsewhere) *held_elsewhere = ::GetLastError() == ERROR_SHARING_VIOLATION;
    return std::nullopt;
  }
  FileLock lock(reinterpret_cast<intptr_t>(file), name);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return lock;
}

// The file was opened delete-on-close: closing the last handle removes it.
void FileLock::RemoveAndRelease() { Release(); }

void FileLock::Release() {
  if (native_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(native_, -1)));
}

}  // namespace zev::os
