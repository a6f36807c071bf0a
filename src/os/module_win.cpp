#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/module.h"

#include <vector>

#include "os/files/file_system.h"
#include "os/win32.h"

namespace zev::os {

std::optional<std::u16string> ModuleFileName() {
  // A path that fills the buffer comes back cut short; grow until it fits. 32768 units is
  // the longest path the platform has.
  for (DWORD size = 260; size <= 65536; size *= 2) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) return std::nullopt;
    if (length < size) return FromW(buffer.data(), length);
  }
  ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return std::nullopt;
}

// CreateProcessW hands the loader the full path name of the program, and that is what
// GetModuleFileNameW reports.
std::optional<std::u16string> ModulePathOf(std::u16string_view path) { return FullPathName(path); }

}  // namespace zev::os
