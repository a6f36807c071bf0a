#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/module.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "util/utf.h"

namespace zev::os {

std::optional<std::u16string> ModuleFileName() {
  for (size_t size = 256; size <= 65536; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), size);
    if (length < 0) return std::nullopt;
    if (static_cast<size_t>(length) < size)
      return Utf8ToUtf16(std::string_view(buffer.data(), static_cast<size_t>(length)));
  }
  errno = ENAMETOOLONG;
  return std::nullopt;
}

std::optional<std::u16string> ModulePathOf(std::u16string_view path) {
  // The kernel names the executable of /proc/self/exe by its resolved path.
  char resolved[PATH_MAX];
  if (::realpath(Utf16ToUtf8(path).c_str(), resolved) == nullptr) return std::nullopt;
  return Utf8ToUtf16(resolved);
}

}  // namespace zev::os
