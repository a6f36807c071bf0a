#ifndef _WIN32
#error "Windows implementation"
#endif
#include <algorithm>
#include <span>
#include <string>

#include "os/console.h"
#include "os/win32.h"
#include "util/pe_header.h"
#include "util/utf.h"

namespace zev::os {

namespace {

bool IsConsole(HANDLE stream) {
  DWORD mode = 0;
  return stream != nullptr && stream != INVALID_HANDLE_VALUE && ::GetConsoleMode(stream, &mode);
}

// A console takes the text as it is; a file or pipe gets UTF-8, whatever the code page.
void WriteTo(DWORD which, std::u16string_view text) {
  const HANDLE stream = ::GetStdHandle(which);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (IsConsole(stream)) {
    // Older consoles refuse a single write much above 64 KB (a long stack trace): in pieces.
    constexpr size_t kPiece = 16 * 1024;
    for (size_t done = 0, length = 0; done < text.size(); done += length) {
      length = std::min(kPiece, text.size() - done);
      // A surrogate pair stays in one piece.
      if (length < text.size() - done && text[done + length - 1] >= 0xD800 && text[done + length - 1] < 0xDC00)
        --length;
      if (!::WriteConsoleW(stream, text.data() + done, static_cast<DWORD>(length), &written, nullptr)) return;
    }
    return;
  }
  const std::string bytes = Utf16ToUtf8(text);
  for (size_t done = 0; done < bytes.size(); done += written) {
    if (!::WriteFile(stream, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0)
      return;
  }
}

bool IsModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

}  // namespace

void WriteOutput(std::u16string_view text) { WriteTo(STD_OUTPUT_HANDLE, text); }
void WriteError(std::u16string_view text) { WriteTo(STD_ERROR_HANDLE, text); }

ProgramSubsystem RunningProgramSubsystem() {
  // The loader maps the image's headers, as they stand in the file, readable at its base;
  // they lie within its first page.
  const auto* base = reinterpret_cast<const uint8_t*>(::GetModuleHandleW(nullptr));
  const std::optional<uint16_t> subsystem = PeSubsystem(std::span<const uint8_t>(base, 4096));
  return subsystem == kPeSubsystemWindowsConsole ? ProgramSubsystem::kWindowsConsole : ProgramSubsystem::kWindowsGui;
}

ConsoleFacts QueryConsole() {
  ConsoleFacts facts{.input_is_console = IsConsole(::GetStdHandle(STD_INPUT_HANDLE)),
                     .error_is_console = IsConsole(::GetStdHandle(STD_ERROR_HANDLE))};
  DWORD ids[4] = {};
  facts.processes = ::GetConsoleProcessList(ids, 4);  // the count, also when more than fit
  return facts;
}

void WaitForKeyPress(std::u16string_view prompt) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!IsConsole(input)) return;
  ::FlushConsoleInputBuffer(input);
  WriteError(prompt);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!::ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;
    }
  }
}

}  // namespace zev::os
