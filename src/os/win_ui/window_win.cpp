#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/win_ui/window_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include "os/handles_win.h"
#include "os/win_ui/dpi_win.h"
#include "os/win_ui/gdi_win.h"
#include "os/win_ui/system_function_win.h"

namespace zev::os {

namespace {

namespace comctl {
const SystemFunction<decltype(&::InitCommonControlsEx)> InitCommonControlsEx{SystemLibrary::kCommonControls,
                                                                             "InitCommonControlsEx"};
}  // namespace comctl

namespace shell {
const SystemFunction<decltype(&::ShellExecuteW)> ShellExecuteW{SystemLibrary::kShell, "ShellExecuteW"};
}  // namespace shell

// The common controls are loaded only for a dialog (with the manifest, in version 6), and
// their classes registered before its controls are made: otherwise the dialog would get
// the old controls of user32 and no visual styles.
void LoadCommonControls(DWORD classes) {
  const INITCOMMONCONTROLSEX wanted{sizeof wanted, classes};
  comctl::InitCommonControlsEx(&wanted);
}

}  // namespace

// --- ModalDialog ---------------------------------------------------------------------------

INT_PTR ModalDialog::Show(HWND owner, uint16_t template_id, uint16_t language) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC resource = ::FindResourceExW(module, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(template_id), language);
  if (resource == nullptr) {
    resource = ::FindResourceExW(module, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(template_id),
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  }
  if (resource == nullptr) return -1;
  HGLOBAL loaded = ::LoadResource(module, resource);
  const auto* dialog_template = loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
  return ShowTemplate(owner, dialog_template);
}

INT_PTR ModalDialog::ShowTemplate(HWND owner, const DLGTEMPLATE* dialog_template) {
  if (dialog_template == nullptr) return -1;
  LoadCommonControls(ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES);
  return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog_template, owner, Procedure,
                                   reinterpret_cast<LPARAM>(this));
}

bool ModalDialog::OnCommand(int, int, HWND) { return false; }

bool ModalDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(window, DWLP_USER, lparam);
    reinterpret_cast<ModalDialog*>(lparam)->window_ = window;
  }
  auto* dialog = reinterpret_cast<ModalDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (dialog == nullptr) return FALSE;
  bool handled = false;
  const INT_PTR result = dialog->Dispatch(message, wparam, lparam, handled);
  if (!handled) return FALSE;
  // Dialog procedures report message results through DWLP_MSGRESULT, except for the
  // messages whose result is the procedure's own return value.
  if (message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORDLG ||
      message == WM_CTLCOLOREDIT || message == WM_CTLCOLORBTN) {
    return result;
  }
  ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR ModalDialog::Dispatch(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = true;
  switch (message) {
    case WM_INITDIALOG:
      // Laid out at the system DPI; the handlers then see it at its monitor's.
      if (ThreadWindowScaling() == WindowScaling::kPerMonitor) {
        dpi_ = SystemDpi();
        RescaleTo(WindowDpi(window_), nullptr);
      }
      OnInit();
      return TRUE;  // the default focus
    case WM_DPICHANGED:
      if (dpi_ != 0) {
        RescaleTo(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
        return 0;
      }
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (OnCommand(id, HIWORD(wparam), reinterpret_cast<HWND>(lparam))) return 0;
      if (id == IDOK || id == IDCANCEL) {
        End(id);
        return 0;
      }
      break;
    }
    case WM_GETMINMAXINFO:
      if (resizable_) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize.x = minimum_window_.cx;
        info->ptMinTrackSize.y = minimum_window_.cy;
        return 0;
      }
      break;
    case WM_SIZE:
      if (resizable_) {
        Layout(LOWORD(lparam), HIWORD(lparam));
        return 0;
      }
      break;
    default: break;
  }
  INT_PTR result = 0;
  handled = OnMessage(message, wparam, lparam, result);
  return result;
}

void ModalDialog::Center() {
  RECT dialog{};
  ::GetWindowRect(window_, &dialog);
  const int width = dialog.right - dialog.left;
  const int height = dialog.bottom - dialog.top;
  HWND owner = ::GetWindow(window_, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &around);
  int x = around.left + ((around.right - around.left) - width) / 2;
  int y = around.top + ((around.bottom - around.top) - height) / 2;
  // Keep the dialog on the monitor: its caption must stay reachable.
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  ::SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ModalDialog::EnableResizing(std::initializer_list<ResizeRule> rules) {
  RECT client{}, outer{};
  ::GetClientRect(window_, &client);
  ::GetWindowRect(window_, &outer);
  initial_client_ = {client.right, client.bottom};
  minimum_window_ = {outer.right - outer.left, outer.bottom - outer.top};
  for (const ResizeRule& rule : rules) {
    HWND control = Item(rule.control_id);
    if (control == nullptr) continue;
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    anchored_.push_back({control, rule.flags, rect});
  }
  const int grip_width = ::GetSystemMetrics(SM_CXVSCROLL);
  const int grip_height = ::GetSystemMetrics(SM_CYHSCROLL);
  grip_ = ::CreateWindowExW(0, L"SCROLLBAR", nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                            client.right - grip_width, client.bottom - grip_height, grip_width, grip_height, window_,
                            nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (grip_)
    anchored_.push_back({grip_,
                         kMoveX | kMoveY,
                         {client.right - grip_width, client.bottom - grip_height, client.right, client.bottom}});
  resizable_ = true;
}

void ModalDialog::Layout(int client_width, int client_height) {
  const int dx = client_width - initial_client_.cx;
  const int dy = client_height - initial_client_.cy;
  HDWP positions = ::BeginDeferWindowPos(static_cast<int>(anchored_.size()));
  for (const Anchored& item : anchored_) {
    RECT r = item.initial;
    if (item.flags & kMoveX) ::OffsetRect(&r, dx, 0);
    if (item.flags & kMoveY) ::OffsetRect(&r, 0, dy);
    if (item.flags & kGrowX) r.right += dx;
    if (item.flags & kGrowY) r.bottom += dy;
    if (positions) {
      positions = ::DeferWindowPos(positions, item.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (positions) ::EndDeferWindowPos(positions);
  // Group boxes and labels leave traces when moved; repaint the whole dialog.
  ::InvalidateRect(window_, nullptr, TRUE);
}

void ModalDialog::RescaleTo(UINT dpi, const RECT* suggested) {
  const UINT from = dpi_;
  dpi_ = dpi;
  if (dpi == from || from == 0) return;
  const auto scale = [&](LONG length) { return static_cast<LONG>(ScaleToDpi(length, dpi, from)); };
  const auto scale_rect = [&](const RECT& r) {
    return RECT{scale(r.left), scale(r.top), scale(r.right), scale(r.bottom)};
  };
  LOGFONTW logical{};
  const auto current = reinterpret_cast<HFONT>(::SendMessageW(window_, WM_GETFONT, 0, 0));
  GdiObject font;
  if (current && gdi::GetObjectW(current, sizeof logical, &logical)) {
    logical.lfHeight = scale(logical.lfHeight);
    font.Reset(gdi::CreateFontIndirectW(&logical));
  }
  for (HWND child = ::GetWindow(window_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    r = scale_rect(r);
    ::SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (font) ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  }
  if (font) {
    ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
    font_ = std::move(font);  // the old one only now: no control uses it any more
  }
  // The non-client area keeps its size: only per-monitor v2 scales it.
  const SIZE frame{minimum_window_.cx - initial_client_.cx, minimum_window_.cy - initial_client_.cy};
  for (Anchored& item : anchored_) item.initial = scale_rect(item.initial);
  initial_client_ = {scale(initial_client_.cx), scale(initial_client_.cy)};
  minimum_window_ = {initial_client_.cx + frame.cx, initial_client_.cy + frame.cy};
  RECT outer{}, client{};
  ::GetWindowRect(window_, &outer);
  ::GetClientRect(window_, &client);
  const int width = (outer.right - outer.left - client.right) + scale(client.right);
  const int height = (outer.bottom - outer.top - client.bottom) + scale(client.bottom);
  const POINT at = suggested ? POINT{suggested->left, suggested->top}
                             : POINT{outer.left + (outer.right - outer.left - width) / 2,
                                     outer.top + (outer.bottom - outer.top - height) / 2};
  ::SetWindowPos(window_, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(window_, nullptr, TRUE);
}

// --- Hyperlink ------------------------------------------------------------------------------

namespace {

constexpr wchar_t kHyperlinkProperty[] = L"zev.hyperlink";

// A colour from the browser's settings ("r,g,b"), or the fallback.
COLORREF BrowserColour(const wchar_t* value_name, COLORREF fallback) {
  RegistryKey key;
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\Settings", 0, KEY_READ, &raw) !=
      ERROR_SUCCESS) {
    return fallback;
  }
  key.Reset(raw);
  wchar_t text[64] = {};
  DWORD type = 0;
  DWORD size = sizeof(text) - sizeof(wchar_t);
  if (::RegQueryValueExW(key.Get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return fallback;
  }
  text[size / sizeof(wchar_t)] = L'\0';
  unsigned r = 0, g = 0, b = 0;
  if (std::swscanf(text, L"%u,%u,%u", &r, &g, &b) != 3 || r > 255 || g > 255 || b > 255) return fallback;
  return RGB(r, g, b);
}

}  // namespace

Hyperlink::~Hyperlink() {
  if (control_ && original_) {
    ::SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    ::RemovePropW(control_, kHyperlinkProperty);
  }
}

bool Hyperlink::Attach(HWND control, std::u16string target) {
  if (control == nullptr) return false;
  control_ = control;
  target_ = std::move(target);
  // Static controls report clicks only with SS_NOTIFY.
  ::SetWindowLongPtrW(control, GWL_STYLE, ::GetWindowLongPtrW(control, GWL_STYLE) | SS_NOTIFY);
  UseFont(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  ::SetPropW(control, kHyperlinkProperty, this);
  original_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Hyperlink::Procedure)));

  LoadCommonControls(ICC_WIN95_CLASSES);
  tooltip_.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetParent(control), nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr));
  if (tooltip_) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = ::GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(W(target_));
    ::SendMessageW(tooltip_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  ::InvalidateRect(control, nullptr, TRUE);
  return true;
}

void Hyperlink::UseFont(HFONT base) {
  LOGFONTW underlined{};
  gdi::GetObjectW(base ? static_cast<HGDIOBJ>(base) : gdi::GetStockObject(DEFAULT_GUI_FONT), sizeof underlined,
                  &underlined);
  underlined.lfUnderline = TRUE;
  font_.Reset(gdi::CreateFontIndirectW(&underlined));
}

LRESULT CALLBACK Hyperlink::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* link = static_cast<Hyperlink*>(::GetPropW(window, kHyperlinkProperty));
  if (link == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  return link->Handle(message, wparam, lparam);
}

LRESULT Hyperlink::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_HAND)); return TRUE;
    case WM_LBUTTONUP: Open(); return 0;
    case WM_SETFONT:  // the dialog rescaled: the link follows, underlined
      UseFont(reinterpret_cast<HFONT>(wparam));
      break;
    case WM_KEYDOWN:
      if (wparam == VK_RETURN || wparam == VK_SPACE) {
        Open();
        return 0;
      }
      break;
    default: break;
  }
  return ::CallWindowProcW(original_, control_, message, wparam, lparam);
}

void Hyperlink::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(control_, &paint);
  RECT client{};
  ::GetClientRect(control_, &client);
  // The dialog's background first, as the static control itself would have it.
  HBRUSH background = reinterpret_cast<HBRUSH>(::SendMessageW(
      ::GetParent(control_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control_)));
  ::FillRect(dc, &client, background ? background : ::GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF colour = visited_ ? BrowserColour(L"Anchor Color Visited", RGB(128, 0, 128))
                                   : BrowserColour(L"Anchor Color", RGB(0, 0, 255));
  gdi::SetTextColor(dc, colour);
  gdi::SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = gdi::SelectObject(dc, font_.Get());
  wchar_t text[1024] = {};
  ::GetWindowTextW(control_, text, 1024);
  // An address longer than the control ends in an ellipsis; the tooltip shows it whole.
  ::DrawTextW(dc, text, -1, &client, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
  gdi::SelectObject(dc, old_font);
  ::EndPaint(control_, &paint);
}

void Hyperlink::Open() {
  // The target is the launcher's own address or one its INI names, which passed as a plain
  // http(s) address (util/web_address.h); opening it is the control's job.
  shell::ShellExecuteW(::GetParent(control_), L"open", W(target_), nullptr, nullptr, SW_SHOWNORMAL);
  visited_ = true;
  ::InvalidateRect(control_, nullptr, TRUE);
}

// --- AttachedWindow -----------------------------------------------------------------------

AttachedWindow::~AttachedWindow() {
  if (window_ && ::IsWindow(window_)) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  }
}

bool AttachedWindow::RegisterClassOnce(const wchar_t* class_name, UINT class_style, HCURSOR cursor, HBRUSH background) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(instance, class_name, &existing)) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = class_style;
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = instance;
  window_class.hCursor = cursor;
  window_class.hbrBackground = background;
  window_class.lpszClassName = class_name;
  // A second thread may have registered it in the meantime; that counts as registered.
  return ::RegisterClassExW(&window_class) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND AttachedWindow::Create(const wchar_t* class_name, DWORD ex_style, DWORD style, int x, int y, int width,
                            int height) {
  return ::CreateWindowExW(ex_style, class_name, nullptr, style, x, y, width, height, nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), this);
}

bool AttachedWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK AttachedWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* object = static_cast<AttachedWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    object->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }
  auto* object = reinterpret_cast<AttachedWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (object == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  LRESULT result = 0;
  const bool handled = object->OnMessage(message, wparam, lparam, result);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    object->window_ = nullptr;
    const LRESULT final_result = handled ? result : ::DefWindowProcW(window, message, wparam, lparam);
    object->OnFinalMessage();
    return final_result;
  }
  return handled ? result : ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace zev::os
