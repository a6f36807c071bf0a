#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "os/win_ui/window_win.h"

namespace zev::os {
namespace {

// A dialog template built in memory: a resizable frame with a group box, an edit box and a
// button, in dialog units.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy) {
    DLGTEMPLATE header{style, 0, 0, 0, 0, cx, cy};
    Append(&header, sizeof header);
    Word(0);  // no menu
    Word(0);  // default class
    Text(L"Test");
    Word(8);
    Text(L"MS Shell Dlg");
  }
  void Control(WORD id, WORD class_atom, DWORD style, short x, short y, short cx, short cy, const wchar_t* text) {
    Align(4);
    DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    Append(&item, sizeof item);
    Word(0xFFFF);
    Word(class_atom);
    Text(text);
    Word(0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(bytes_.data());
    header->cdit++;
  }
  const DLGTEMPLATE* Get() {
    Align(4);
    return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data());
  }

 private:
  void Append(const void* data, size_t size) {
    const size_t at = bytes_.size();
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
  }
  void Word(WORD w) { Append(&w, sizeof w); }
  void Text(const wchar_t* text) { Append(text, (wcslen(text) + 1) * sizeof(wchar_t)); }
  void Align(size_t n) {
    while (bytes_.size() % n) bytes_.push_back(0);
  }
  std::vector<unsigned char> bytes_;
};

constexpr WORD kButtonAtom = 0x0080, kEditAtom = 0x0081;

struct Observed {
  RECT edit_before{}, edit_after{}, button_before{}, button_after{};
  RECT window_before{}, window_after_shrink{};
  bool centred = false;
};

RECT ClientRectOf(HWND dialog, HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class ProbeDialog : public ModalDialog {
 public:
  explicit ProbeDialog(Observed& seen) : seen_(seen) {}

 protected:
  void OnInit() override {
    Center();
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const int left_gap = window.left - area.left, right_gap = area.right - window.right;
    const int top_gap = window.top - area.top, bottom_gap = area.bottom - window.bottom;
    seen_.centred = std::abs(left_gap - right_gap) <= 1 && std::abs(top_gap - bottom_gap) <= 1;

    EnableResizing({{100, kGrowX | kGrowY}, {IDOK, kMoveX | kMoveY}});
    seen_.window_before = window;
    seen_.edit_before = ClientRectOf(Handle(), Item(100));
    seen_.button_before = ClientRectOf(Handle(), Item(IDOK));
    const int width = window.right - window.left, height = window.bottom - window.top;
    ::SetWindowPos(Handle(), nullptr, 0, 0, width + 80, height + 50, SWP_NOMOVE | SWP_NOZORDER);
    seen_.edit_after = ClientRectOf(Handle(), Item(100));
    seen_.button_after = ClientRectOf(Handle(), Item(IDOK));
    ::SetWindowPos(Handle(), nullptr, 0, 0, width / 2, height / 2, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(Handle(), &seen_.window_after_shrink);
    ::PostMessageW(Handle(), WM_COMMAND, IDCANCEL, 0);
  }

 private:
  Observed& seen_;
};

TEST(ModalDialog, CentresResizesByRulesAndKeepsItsFirstSizeAsMinimum) {
  TemplateBuilder builder(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 200, 120);
  builder.Control(100, kEditAtom, ES_MULTILINE | WS_BORDER, 7, 7, 186, 80, L"trace");
  builder.Control(IDOK, kButtonAtom, BS_DEFPUSHBUTTON, 143, 95, 50, 14, L"OK");
  Observed seen;
  ProbeDialog dialog(seen);
  EXPECT_EQ(dialog.ShowTemplate(nullptr, builder.Get()), IDCANCEL);
  EXPECT_TRUE(seen.centred);
  EXPECT_EQ(seen.edit_after.left, seen.edit_before.left);
  EXPECT_EQ(seen.edit_after.right - seen.edit_before.right, 80);
  EXPECT_EQ(seen.edit_after.bottom - seen.edit_before.bottom, 50);
  EXPECT_EQ(seen.button_after.left - seen.button_before.left, 80);
  EXPECT_EQ(seen.button_after.top - seen.button_before.top, 50);
  EXPECT_EQ(seen.button_after.right - seen.button_after.left, seen.button_before.right - seen.button_before.left);
  EXPECT_GE(seen.window_after_shrink.right - seen.window_after_shrink.left,
            seen.window_before.right - seen.window_before.left);
  EXPECT_GE(seen.window_after_shrink.bottom - seen.window_after_shrink.top,
            seen.window_before.bottom - seen.window_before.top);
}

TEST(ModalDialog, MissingTemplateIsAFailureNotAHang) {
  class Plain : public ModalDialog {
  } dialog;
  EXPECT_EQ(dialog.Show(nullptr, 4242, 1033), -1);
}

}  // namespace
}  // namespace zev::os
