#ifndef _WIN32
#error "Windows implementation"
#endif
#include "splash/splash_window_win.h"

#include "os/win_ui/dpi_win.h"
#include "os/win_ui/gdi_win.h"
#include "splash/splash_window.h"
#include "text/error_box.h"
#include "text/messages.h"

namespace zev {

namespace {

// How long Start splash waits for the window to be shown: enough for any sensible image to
// be decoded, short enough that a huge one delays the start only a little.
constexpr uint32_t kShowWaitMilliseconds = 3000;

struct MemoryDcTraits {
  using Value = HDC;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { os::gdi::DeleteDC(v); }
};
using MemoryDc = os::UniqueHandle<MemoryDcTraits>;

// The screen's device context for the life of the object.
class ScreenDc {
 public:
  ScreenDc() : dc_(::GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ::ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

bool RegisterSplashClass(bool shadow) {
  HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  auto background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  if (os::AttachedWindow::RegisterClassOnce(kSplashClassName, SplashClassStyle(shadow), arrow, background)) {
    return true;
  }
  // A system that refuses the drop shadow still gets the window, without it.
  return shadow && os::AttachedWindow::RegisterClassOnce(kSplashClassName, SplashClassStyle(false), arrow, background);
}

void RunMessageLoop() {
  MSG message;
  // GetMessageW is 0 for the quit message and -1 when it fails; both end the loop.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace

UINT SplashClassStyle(bool shadow) {
  const UINT style = CS_DBLCLKS | CS_SAVEBITS | CS_DROPSHADOW;
  return shadow ? style : style & ~static_cast<UINT>(CS_DROPSHADOW);
}

os::GdiObject RenderForScreen(const GdiPlusImage& image) {
  return RenderForScreen(image, image.Width(), image.Height());
}

os::GdiObject RenderForScreen(const GdiPlusImage& image, int width, int height) {
  if (!image.Loaded()) return {};
  const ScreenDc screen;
  if (!screen.Get()) return {};
  os::GdiObject bitmap(os::gdi::CreateCompatibleBitmap(screen.Get(), width, height));
  if (!bitmap) return {};
  const MemoryDc memory(os::gdi::CreateCompatibleDC(screen.Get()));
  if (!memory) return {};
  const HGDIOBJ previous = os::gdi::SelectObject(memory.Get(), bitmap.Get());
  image.DrawInto(memory.Get(), width, height);
  os::gdi::SelectObject(memory.Get(), previous);
  return bitmap;
}

SplashWindow::SplashWindow() : shown_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SplashWindow::~SplashWindow() = default;

HWND SplashWindow::Create(const std::u16string& image_path, bool shadow) {
  const bool registered = RegisterSplashClass(shadow);
  source_ = std::make_unique<GdiPlusImage>(image_path);
  image_.Reset();
  image_ = RenderForScreen(*source_);
  const WindowPosition at = CenteredPosition(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                                             source_->Width(), source_->Height());
  if (!registered) return nullptr;
  HWND window = AttachedWindow::Create(kSplashClassName, WS_EX_TOOLWINDOW, WS_POPUP, at.x, at.y, source_->Width(),
                                       source_->Height());
  // Only a window that follows its monitor's DPI scales: a system-aware one keeps the
  // image's pixels, an unaware one is stretched by Windows.
  // The decoded image stays only for such a window, for its next change of DPI.
  if (!window || !os::FollowsMonitorDpi(os::ThreadWindowScaling())) {
    source_.reset();
    return window;
  }
  const UINT dpi = os::WindowDpi(window);
  if (dpi != os::kDefaultDpi) FitToDpi(dpi, nullptr);
  return window;
}

void SplashWindow::FitToDpi(UINT dpi, const RECT* within) {
  const int width = os::ScaleToDpi(source_->Width(), dpi);
  const int height = os::ScaleToDpi(source_->Height(), dpi);
  image_.Reset();
  image_ = RenderForScreen(*source_, width, height);
  WindowPosition at = CenteredPosition(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), width, height);
  if (within) {
    const WindowPosition inside =
        CenteredPosition(within->right - within->left, within->bottom - within->top, width, height);
    at = {within->left + inside.x, within->top + inside.y};
  }
  ::SetWindowPos(Handle(), nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void SplashWindow::MarkShown() const {
  if (shown_) ::SetEvent(shown_.Get());
}

bool SplashWindow::WaitUntilShown(uint32_t milliseconds) const {
  return shown_ && ::WaitForSingleObject(shown_.Get(), milliseconds) == WAIT_OBJECT_0;
}

bool SplashWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_DPICHANGED && source_) {
    FitToDpi(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
    result = 0;
    return true;
  }
  if (message == WM_PAINT) {
    Paint();
    result = 0;
    return true;
  }
  if (message == WM_ERASEBKGND) {
    result = 1;
    return true;
  }
  return false;
}

void SplashWindow::Paint() const {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(Handle(), &paint);
  if (dc && image_) {
    const MemoryDc memory(os::gdi::CreateCompatibleDC(dc));
    BITMAP size{};
    if (memory && os::gdi::GetObjectW(image_.Get(), sizeof size, &size)) {
      const HGDIOBJ previous = os::gdi::SelectObject(memory.Get(), image_.Get());
      os::gdi::BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory.Get(), 0, 0, SRCCOPY);
      os::gdi::SelectObject(memory.Get(), previous);
    }
  }
  ::EndPaint(Handle(), &paint);
}

uint32_t SplashThread(void* splash_state) {
  auto& splash = *static_cast<SplashState*>(splash_state);
  SplashWindow& window = *splash.own_window;
  HWND handle = window.Create(splash.image_setting, WantsShadow(splash.shadow_setting));
  SetMessageBoxOwner(handle);
  if (handle) {
    ::ShowWindow(handle, SW_SHOWNORMAL);
    ::UpdateWindow(handle);
  }
  window.MarkShown();
  // Without a window the thread still waits here until it is told to quit.
  RunMessageLoop();
  SetMessageBoxOwner(nullptr);
  if (handle) ::DestroyWindow(handle);
  return 0;
}

void SplashWindowDeleter::operator()(SplashWindow* window) const { delete window; }

void StartSplashThread(SplashState& splash) {
  splash.own_window.reset(new SplashWindow());
  if (!splash.thread.Start(SplashThread, &splash, 0)) return;
  // An error box raised before the window exists would have no owner and could end up
  // hidden behind the splash; the window is normally up within milliseconds.
  splash.own_window->WaitUntilShown(kShowWaitMilliseconds);
}

void EndSplashThread(os::Thread& thread) {
  if (!thread.IsStarted()) return;
  // A quit message posted before the thread has a message queue is lost, so it is posted
  // again until the thread has ended; the short sleep keeps the loop from flooding the queue.
  while (thread.IsRunning()) {
    ::PostThreadMessageW(thread.Id(), WM_QUIT, 0, 0);
    if (thread.IsRunning()) ::Sleep(1);
  }
  thread.Join();
}

}  // namespace zev
