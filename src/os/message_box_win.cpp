#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/message_box.h"

#include "os/win32.h"

namespace zev::os {

int ShowErrorBox(WindowHandle owner, const std::u16string& message, const std::optional<std::u16string>& caption) {
  return ::MessageBoxW(static_cast<HWND>(owner), W(message), caption ? W(*caption) : nullptr, MB_OK | MB_ICONERROR);
}

}  // namespace zev::os
