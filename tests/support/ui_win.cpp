#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/ui_win.h"

#include <cstdint>
#include <fstream>

namespace zev::test {

namespace {

struct Search {
  DWORD process_id;
  std::vector<HWND>* found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner_process = 0;
  ::GetWindowThreadProcessId(window, &owner_process);
  if (owner_process == search->process_id && ::IsWindowVisible(window)) search->found->push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM parameter) {
  reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD process_id) {
  std::vector<HWND> found;
  Search search{process_id, &found};
  ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return found;
}

HWND WaitForWindow(HANDLE process, DWORD process_id, const std::function<bool(HWND)>& match, DWORD timeout_ms) {
  const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
  for (;;) {
    for (HWND window : TopLevelWindows(process_id)) {
      if (match(window)) return window;
    }
    if (::GetTickCount64() >= deadline) return nullptr;
    if (process && ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    ::Sleep(20);
  }
}

HWND WaitForDialog(HANDLE process, DWORD process_id, DWORD timeout_ms) {
  return WaitForWindow(
      process, process_id, [](HWND w) { return ClassName(w) == L"#32770"; }, timeout_ms);
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
  text.resize(copied);
  return text;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

HWND Control(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

std::wstring MessageBoxText(HWND box) {
  // Windows gives the text control id 0xFFFF; Wine another id. The message is the static
  // control with text, the icon has none. Wine shows the box before its initialisation has
  // filled in the text, so a box seen early is read again for a while.
  const ULONGLONG deadline = ::GetTickCount64() + 5000;
  do {
    for (HWND child : ChildWindows(box)) {
      if (_wcsicmp(ClassName(child).c_str(), L"Static") != 0) continue;
      std::wstring text = WindowText(child);
      if (!text.empty()) return text;
    }
    ::Sleep(20);
  } while (::GetTickCount64() < deadline && ::IsWindow(box));
  return {};
}

std::vector<std::wstring> ButtonTexts(HWND dialog) {
  std::vector<std::wstring> texts;
  for (HWND child : ChildWindows(dialog)) {
    if (_wcsicmp(ClassName(child).c_str(), L"Button") == 0) texts.push_back(WindowText(child));
  }
  return texts;
}

void PressButton(HWND dialog, int id) {
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

HWND OwnerOf(HWND window) { return ::GetWindow(window, GW_OWNER); }

bool IsControlEnabled(HWND control) { return ::IsWindowEnabled(control) != FALSE; }

namespace {

// Writes a part of the screen as a 24-bit BMP file.
bool SaveScreenArea(int left, int top, int width, int height, const std::filesystem::path& file) {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return false;
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
    ::SelectObject(memory, old);
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image_size = stride * static_cast<uint32_t>(height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + image_size;
    info.bmiHeader.biSizeImage = image_size;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), image_size);
    ok = static_cast<bool>(out);
    ::DeleteObject(bitmap);
  }
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace

bool SaveScreenshot(const std::filesystem::path& file) {
  return SaveScreenArea(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), file);
}

bool SaveWindowScreenshot(HWND window, const std::filesystem::path& file) {
  // Tests running at the same time share the display: the window is raised above theirs.
  ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::Sleep(300);
  RECT rect{};
  const bool saved = ::GetWindowRect(window, &rect) &&
                     SaveScreenArea(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, file);
  ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return saved;
}

std::filesystem::path ScreenshotFolder() { return std::filesystem::path(ZEV_TEST_BINARY_DIR) / "screenshots"; }

}  // namespace zev::test
