#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/backdrop_win.h"

namespace zev::test {

Backdrop::Backdrop() : brush_(::CreateSolidBrush(kBackdropColour)) {
  os::AttachedWindow::RegisterClassOnce(L"ZevTestBackdrop", 0, nullptr, static_cast<HBRUSH>(brush_.Get()));
  window_.Create(L"ZevTestBackdrop", WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                 ::GetSystemMetrics(SM_CYSCREEN));
  ::UpdateWindow(window_.Handle());
}

Backdrop::~Backdrop() { ::DestroyWindow(window_.Handle()); }

}  // namespace zev::test
