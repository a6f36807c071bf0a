#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/terminal.h"

#include "os/win32.h"

namespace zev::os {

namespace {

bool IsConsole(DWORD which) {
  const HANDLE stream = ::GetStdHandle(which);
  DWORD mode = 0;
  return stream != nullptr && stream != INVALID_HANDLE_VALUE && ::GetConsoleMode(stream, &mode);
}

}  // namespace

bool CanAskOnTerminal() { return IsConsole(STD_INPUT_HANDLE) && IsConsole(STD_ERROR_HANDLE); }

bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

std::optional<std::u16string> ReadInputLine() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::u16string line;
  for (;;) {
    wchar_t c = 0;
    DWORD read = 0;
    if (!::ReadConsoleW(input, &c, 1, &read, nullptr) || read == 0) {
      return line.empty() ? std::nullopt : std::optional<std::u16string>(line);
    }
    if (c == L'\n') break;
    if (c != L'\r') line.push_back(static_cast<char16_t>(c));
  }
  return line;
}

}  // namespace zev::os
