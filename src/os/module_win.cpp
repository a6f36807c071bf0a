#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/module.h"

#include <vector>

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

}  // namespace zev::os
