#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/folder_browser_win.h"

#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "support/ui_win.h"

namespace zev::test {

namespace {

// The text of the browser tree's selected item (of any process: the item is read through
// memory of the browser's process).
std::wstring SelectedItemText(HANDLE process, HWND browser) {
  HWND tree = nullptr;
  for (HWND child : ChildWindows(browser)) {
    if (ClassName(child) == L"SysTreeView32") tree = child;
  }
  if (tree == nullptr) return {};
  const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr) return {};
  struct Remote {
    TVITEMW item;
    wchar_t text[MAX_PATH];
  };
  auto* remote = static_cast<Remote*>(
      ::VirtualAllocEx(process, nullptr, sizeof(Remote), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (remote == nullptr) return {};
  Remote local{};
  local.item.mask = TVIF_TEXT;
  local.item.hItem = item;
  local.item.pszText = remote->text;
  local.item.cchTextMax = MAX_PATH;
  std::wstring text;
  if (::WriteProcessMemory(process, remote, &local, sizeof local, nullptr) &&
      ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&remote->item)) &&
      ::ReadProcessMemory(process, remote, &local, sizeof local, nullptr)) {
    local.text[MAX_PATH - 1] = L'\0';
    text = local.text;
  }
  ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return text;
}

// Whether the process runs with this test program's pointer size. A tree item of a process
// of the other bitness cannot be read from here: its handles and TVITEMW differ in size.
bool SameBitness(HANDLE process) {
  BOOL ours = FALSE, theirs = FALSE;
  if (!::IsWow64Process(::GetCurrentProcess(), &ours) || !::IsWow64Process(process, &theirs)) return true;
  return ours == theirs;
}

}  // namespace

HWND WaitForFolderBrowser(HANDLE process, DWORD process_id, HWND owner, DWORD timeout_ms) {
  return WaitForWindow(
      process, process_id, [owner](HWND w) { return ClassName(w) == L"#32770" && OwnerOf(w) == owner; }, timeout_ms);
}

bool SelectFolderInBrowser(HANDLE process, HWND browser, const std::filesystem::path& folder) {
  const std::filesystem::path absolute = std::filesystem::absolute(folder);
  std::vector<std::filesystem::path> steps;
  for (std::filesystem::path step = absolute; !step.relative_path().empty(); step = step.parent_path()) {
    steps.insert(steps.begin(), step);
  }
  steps.insert(steps.begin(), absolute.root_path());
  // Wine finds each level by comparing item ids byte for byte, and its ids carry the
  // folder's last access time. The first listing of a folder changed since it was last read
  // moves that time (relatime), so the browser's own listing would make the path it is
  // given stale. Listing every level once beforehand settles the times.
  for (const std::filesystem::path& step : steps) {
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator(step, ignored); it != std::filesystem::directory_iterator();
         it.increment(ignored)) {
    }
  }
  const SIZE_T bytes = (absolute.native().size() + 1) * sizeof(wchar_t);
  void* remote = ::VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (remote == nullptr) return false;
  // Wine fills a level of the tree in as it is opened, and a browser that has only just
  // appeared may not take a selection yet: each step is checked against the tree, and a
  // step that does not arrive starts the walk again from the drive.
  // Across bitnesses each step is given time to arrive instead; the caller checks the
  // folder the browser returns.
  const bool readable = SameBitness(process);
  auto arrived = [&](const std::filesystem::path& step) {
    if (!readable) {
      ::Sleep(300);
      return true;
    }
    const std::wstring shown = SelectedItemText(process, browser);
    if (step == absolute.root_path()) return shown.find(absolute.root_name().native()) != std::wstring::npos;
    return _wcsicmp(shown.c_str(), step.filename().c_str()) == 0;
  };
  bool selected = false;
  for (int walk = 0; walk < 10 && !selected; ++walk) {
    selected = true;
    for (const std::filesystem::path& step : steps) {
      const std::wstring& text = step.native();
      if (!::WriteProcessMemory(process, remote, text.c_str(), (text.size() + 1) * sizeof(wchar_t), nullptr)) break;
      bool here = false;
      for (int attempt = 0; attempt < 5 && !here; ++attempt) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                              10000, &result);
        here = arrived(step);
        if (!here) ::Sleep(50);
      }
      if (!here) {
        selected = false;
        break;
      }
    }
  }
  ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  return selected;
}

BrowsableDir::BrowsableDir() {
  static int counter = 0;
  for (;;) {
    path_ = L"C:\\zevbrowse-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
    if (std::filesystem::create_directory(path_)) break;
  }
}

BrowsableDir::~BrowsableDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

void WaitUntilClosed(HWND window) {
  for (int i = 0; i < 500 && ::IsWindow(window); ++i) ::Sleep(20);
}

}  // namespace

bool BrowseFromDialog(HANDLE process, DWORD process_id, HWND dialog, int browse_button,
                      const std::filesystem::path& folder, bool confirm) {
  bool selected = false;
  HWND browser = nullptr;
  for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
    PressButton(dialog, browse_button);
    browser = WaitForFolderBrowser(process, process_id, dialog);
    if (browser == nullptr) return false;
    selected = SelectFolderInBrowser(process, browser, folder);
    if (!selected) {
      PressButton(browser, IDCANCEL);
      WaitUntilClosed(browser);
    }
  }
  if (!selected) return false;
  PressButton(browser, confirm ? IDOK : IDCANCEL);
  WaitUntilClosed(browser);
  // The dialog handles the chosen folder right after the browser returns.
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  return !::IsWindow(browser);
}

}  // namespace zev::test
