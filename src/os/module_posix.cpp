#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/module.h"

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
    if (static_cast<size_t>(length) < size) return Utf8ToUtf16(std::string_view(buffer.data(), static_cast<size_t>(length)));
  }
  errno = ENAMETOOLONG;
  return std::nullopt;
}

}  // namespace zev::os
