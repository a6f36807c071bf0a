// The launcher's own splash window: a borderless tool-window popup exactly the size of the
// splash image, centred on the primary screen, shown and served by the splash thread. When
// the manifest makes the launcher per-monitor DPI aware, the image is scaled by its
// monitor's DPI / 96, and again when the window moves to a monitor of another DPI.
// Windows only.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <cstdint>
#include <memory>
#include <string>

#include "os/handles_win.h"
#include "os/win_ui/window_win.h"
#include "splash/gdiplus_win.h"

namespace zev {

inline constexpr wchar_t kSplashClassName[] = L"SplashScreenWindow";

// The class styles: CS_DBLCLKS and CS_SAVEBITS, with CS_DROPSHADOW when a shadow is wanted.
UINT SplashClassStyle(bool shadow);

// Draws the whole image into a new bitmap compatible with the screen and exactly the image's
// size (or `width` x `height`, the image stretched). Transparent parts come out opaque: they
// are drawn over the new bitmap's black. Empty when nothing is loaded or the bitmap cannot be
// made; a failed drawing leaves it black.
os::GdiObject RenderForScreen(const GdiPlusImage& image);
os::GdiObject RenderForScreen(const GdiPlusImage& image, int width, int height);

class SplashWindow : public os::AttachedWindow {
 public:
  SplashWindow();
  ~SplashWindow() override;

  // Registers the class "SplashScreenWindow" once per process (without the shadow when the
  // shadow is not wanted, or is refused), decodes the image once and renders it, and creates
  // the hidden window at the centre of the primary screen in the image's size, scaled to the
  // window's DPI when it follows its monitor's (0 x 0 when the image did not load). Null when
  // the class cannot be registered or the window not created.
  HWND Create(const std::u16string& image_path, bool shadow);

  // The rendered image; null when the image did not load.
  HBITMAP RenderedImage() const { return static_cast<HBITMAP>(image_.Get()); }

  // The splash thread's signal that it has shown its window or given up on it, and the wait
  // for it; the wait is false when the signal did not come within `milliseconds`.
  void MarkShown() const;
  bool WaitUntilShown(uint32_t milliseconds) const;

 protected:
  // WM_PAINT copies the rendered image in one BitBlt; WM_ERASEBKGND answers 1, so the
  // background is never erased; WM_DPICHANGED renders the image for the new DPI, centred in
  // the place Windows suggests. Everything else goes to DefWindowProcW.
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  void Paint() const;
  // Renders the image at `dpi` and gives the window its size, centred on the primary screen
  // or in `within`.
  void FitToDpi(UINT dpi, const RECT* within);

  std::unique_ptr<GdiPlusImage> source_;
  os::GdiObject image_;
  os::KernelHandle shown_;
};

// The splash thread's routine; its argument is the SplashState. Creates and shows the
// window, makes it the owner of error message boxes, runs the thread's message loop until
// the quit message, then clears the owner and destroys the window. Returns 0.
uint32_t SplashThread(void* splash_state);

}  // namespace zev
