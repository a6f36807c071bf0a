// A full-screen window of one colour, shown by a test behind the windows it looks at, so that
// a window that lets the screen show through would be seen to do so in a screenshot.
#pragma once
#ifndef _WIN32
#error "Windows test helper"
#endif
#include "os/handles_win.h"
#include "os/win_ui/window_win.h"

namespace zev::test {

inline constexpr COLORREF kBackdropColour = RGB(0, 160, 0);

class Backdrop {
 public:
  Backdrop();  // shown and painted at once
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

 private:
  os::GdiObject brush_;
  os::AttachedWindow window_;
};

}  // namespace zev::test
