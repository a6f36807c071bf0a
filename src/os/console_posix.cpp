#ifdef _WIN32
#error "POSIX implementation"
#endif
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/console.h"
#include "util/utf.h"

namespace zev::os {

namespace {

void WriteTo(int descriptor, std::u16string_view text) {
  const std::string bytes = Utf16ToUtf8(text);
  for (size_t written = 0; written < bytes.size();) {
    const ssize_t put = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    written += static_cast<size_t>(put);
  }
}

}  // namespace

void WriteOutput(std::u16string_view text) { WriteTo(STDOUT_FILENO, text); }
void WriteError(std::u16string_view text) { WriteTo(STDERR_FILENO, text); }

ProgramSubsystem RunningProgramSubsystem() { return ProgramSubsystem::kPosix; }

// A terminal is no console of the launcher's to hold open: it belongs to the shell.
ConsoleFacts QueryConsole() { return {}; }

void WaitForKeyPress(std::u16string_view) {}

}  // namespace zev::os
