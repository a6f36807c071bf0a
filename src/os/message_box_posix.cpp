#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/message_box.h"

#include <unistd.h>

#include <string>

#include "util/utf.h"

namespace zev::os {

int ShowErrorBox(WindowHandle, const std::u16string& message, const std::optional<std::u16string>& caption) {
  std::string text = caption ? Utf16ToUtf8(*caption) + ": " : std::string();
  text += Utf16ToUtf8(message);
  if (text.empty() || text.back() != '\n') text.push_back('\n');
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (n <= 0) return 0;
    written += static_cast<size_t>(n);
  }
  return 1;  // IDOK
}

}  // namespace zev::os
