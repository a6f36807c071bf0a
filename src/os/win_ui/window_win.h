// The small windowing layer the launcher's own windows are built on: modal dialogs from the
// executable's dialog templates in a chosen language (with centring and resizing rules), a
// hyperlink control, and a window object attached to its window (the splash window).
// Windows only; the Linux build has no windows of its own.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "os/handles_win.h"
#include "os/win32.h"

namespace zev::os {

// How a control follows the dialog's bottom-right corner when the dialog is resized.
enum ResizeFlags : unsigned {
  kMoveX = 1,  // keeps its distance from the right edge
  kMoveY = 2,  // keeps its distance from the bottom edge
  kGrowX = 4,  // keeps both horizontal distances: grows in width
  kGrowY = 8,  // keeps both vertical distances: grows in height
};

struct ResizeRule {
  int control_id;
  unsigned flags;
};

// A modal dialog. Derive, override the handlers, call Show. Where the thread is per-monitor
// DPI aware in the first form (the manifest's PerMonitor), the dialog rescales itself to its
// monitor's DPI: when it is created on a monitor of another DPI than the system's and when
// it moves to one (WM_DPICHANGED); in the second form (PerMonitorV2) Windows does that.
class ModalDialog {
 public:
  virtual ~ModalDialog() = default;

  // Shows the dialog template `template_id` of the executable in `language` (English when the
  // template is missing in that language), owned by `owner`. Returns the value given to End;
  // -1 when the template is missing or the dialog cannot be created.
  INT_PTR Show(HWND owner, uint16_t template_id, uint16_t language);
  // The same with a template in memory.
  INT_PTR ShowTemplate(HWND owner, const DLGTEMPLATE* dialog_template);

 protected:
  // WM_INITDIALOG. The default does nothing.
  virtual void OnInit() {}
  // WM_COMMAND from a control or the keyboard. Return true when handled; unhandled IDOK and
  // IDCANCEL (Enter, Escape, the close box) end the dialog with their id.
  virtual bool OnCommand(int id, int notification, HWND control);
  // Any other message; return true and set `result` to handle it.
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result);

  HWND Handle() const { return window_; }
  HWND Item(int id) const { return ::GetDlgItem(window_, id); }
  void End(INT_PTR result) { ::EndDialog(window_, result); }

  // Centres the dialog over its owner, or in the work area of the nearest monitor when it
  // has none; a dialog larger than that area keeps its top-left corner inside it.
  void Center();

  // Makes the dialog resizable: a size grip in the bottom-right corner, the current size as
  // the smallest it may become, and each listed control moved or stretched as the dialog's
  // size changes. Call from OnInit.
  void EnableResizing(std::initializer_list<ResizeRule> rules);

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Dispatch(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  void Layout(int client_width, int client_height);
  // Scales the controls, their font, the resizing rules and the client area from the DPI
  // the dialog is at to `dpi`, placed at `suggested`'s corner when given.
  void RescaleTo(UINT dpi, const RECT* suggested);

  struct Anchored {
    HWND control;
    unsigned flags;
    RECT initial;  // in client coordinates of the dialog's first size
  };

  HWND window_ = nullptr;
  bool resizable_ = false;
  SIZE initial_client_{};
  SIZE minimum_window_{};
  HWND grip_ = nullptr;
  std::vector<Anchored> anchored_;
  UINT dpi_ = 0;    // the DPI the dialog is laid out at; 0 when it does not rescale itself
  GdiObject font_;  // the font of its controls once rescaled
};

// Turns a static text control into a hyperlink: its text underlined in link colours (the
// browser's "Anchor Color" and "Anchor Color Visited" settings when present, else blue and,
// once visited, purple), a hand cursor and a tooltip naming the target over it, and a click
// that opens the target with the shell's "open" verb.
class Hyperlink {
 public:
  Hyperlink() = default;
  ~Hyperlink();
  Hyperlink(const Hyperlink&) = delete;
  Hyperlink& operator=(const Hyperlink&) = delete;

  // False when the control is missing. The control's text stays what it shows.
  bool Attach(HWND control, std::u16string target);
  bool Visited() const { return visited_; }
  const std::u16string& Target() const { return target_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void Open();
  // The underlined form of `base` (the control's font; the GUI font when it has none).
  void UseFont(HFONT base);

  HWND control_ = nullptr;
  OwnedWindow tooltip_;
  WNDPROC original_ = nullptr;
  GdiObject font_;
  std::u16string target_;
  bool visited_ = false;
};

// A window object attached to its window: the object receives the window's messages until
// the window is destroyed, then OnFinalMessage.
class AttachedWindow {
 public:
  virtual ~AttachedWindow();

  // Registers a window class of this name once per process (later calls reuse it; the first
  // registration's style holds). False when the class cannot be registered.
  static bool RegisterClassOnce(const wchar_t* class_name, UINT class_style, HCURSOR cursor, HBRUSH background);

  // Creates a window of a registered class attached to this object. Null on failure.
  HWND Create(const wchar_t* class_name, DWORD ex_style, DWORD style, int x, int y, int width, int height);

  HWND Handle() const { return window_; }

 protected:
  // A message for the window; return true and set `result` to handle it, false to leave it
  // to DefWindowProcW.
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  // After the window's last message (WM_NCDESTROY). The default does nothing.
  virtual void OnFinalMessage() {}

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND window_ = nullptr;
};

}  // namespace zev::os
