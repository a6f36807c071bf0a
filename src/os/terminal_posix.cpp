#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/terminal.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "util/utf.h"

namespace zev::os {

bool CanAskOnTerminal() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

// Byte by byte, so that nothing after the line is taken from the input the Java program reads.
std::optional<std::u16string> ReadInputLine() {
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t read = ::read(STDIN_FILENO, &c, 1);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return line.empty() ? std::nullopt : std::optional<std::u16string>(Utf8ToUtf16(line));
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return Utf8ToUtf16(line);
}

}  // namespace zev::os
