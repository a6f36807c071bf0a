#ifndef _WIN32
#error "Windows implementation"
#endif
#include <objbase.h>
#include <shlobj.h>

#include "dialog_ids.h"
#include "os/handles_win.h"
#include "os/win32.h"
#include "os/win_ui/gdi_win.h"
#include "os/win_ui/system_function_win.h"
#include "os/win_ui/window_win.h"
#include "runtime/jre_not_found_dialog.h"
#include "text/messages.h"

namespace zev {

namespace {

// COM and the shell are loaded only when the user browses (see os/win_ui/system_function_win.h).
namespace com {
const os::SystemFunction<decltype(&::CoInitializeEx)> CoInitializeEx{os::SystemLibrary::kCom, "CoInitializeEx", E_FAIL};
const os::SystemFunction<decltype(&::CoUninitialize)> CoUninitialize{os::SystemLibrary::kCom, "CoUninitialize"};
const os::SystemFunction<decltype(&::CoTaskMemFree)> CoTaskMemFree{os::SystemLibrary::kCom, "CoTaskMemFree"};
}  // namespace com

namespace shell {
const os::SystemFunction<decltype(&::SHBrowseForFolderW)> SHBrowseForFolderW{os::SystemLibrary::kShell,
                                                                             "SHBrowseForFolderW"};
const os::SystemFunction<decltype(&::SHGetPathFromIDListW)> SHGetPathFromIDListW{os::SystemLibrary::kShell,
                                                                                 "SHGetPathFromIDListW"};
}  // namespace shell

// The dialog and its controls, as the resource script defines them.
constexpr uint16_t kDialogId = ZEV_IDD_JRE_NOT_FOUND;
constexpr int kPathBox = ZEV_IDC_JRE_PATH;
constexpr int kBrowseButton = ZEV_IDC_JRE_BROWSE;
constexpr int kMessageLabel = ZEV_IDC_JRE_MESSAGE;
constexpr int kErrorIcon = ZEV_IDC_JRE_ICON;
constexpr int kDownloadLink = ZEV_IDC_JRE_LINK;

// File-system folders only, the resizable new-style browser, no button for a new folder.
constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
static_assert(kBrowseFlags == 0x241);

// The new-style folder browser is built from COM objects and needs a single-threaded
// apartment on the calling thread for the time it is shown.
class ComApartment {
 public:
  ComApartment() : initialised_(SUCCEEDED(com::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialised_) com::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

// The folder the user picks in the platform's folder browser, owned by `owner`; nothing
// when the user cancels or the pick has no file-system path.
std::optional<std::u16string> BrowseForFolder(HWND owner) {
  ComApartment apartment;
  const std::u16string title = LoadText(kStrBrowseForJre);
  wchar_t display_name[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pszDisplayName = display_name;
  info.lpszTitle = os::W(title);
  info.ulFlags = kBrowseFlags;
  PIDLIST_ABSOLUTE picked = shell::SHBrowseForFolderW(&info);
  if (picked == nullptr) return std::nullopt;
  wchar_t path[MAX_PATH] = {};
  const bool has_path = shell::SHGetPathFromIDListW(picked, path) != FALSE;
  com::CoTaskMemFree(picked);
  if (!has_path) return std::nullopt;
  return os::FromW(path);
}

class JreNotFoundDialog : public os::ModalDialog {
 public:
  JreNotFoundDialog(const std::u16string& message, int32_t jvm_type, const std::u16string& download_page,
                    const JvmLibraryCheck& check)
      : message_(message), download_page_(download_page), jvm_type_(jvm_type), check_(check) {}

  const RuntimeFolderChoice& Choice() const { return choice_; }

 protected:
  void OnInit() override {
    // The link shows the address it opens, so the user sees where it leads.
    ::SetWindowTextW(Item(kDownloadLink), os::W(download_page_));
    link_.Attach(Item(kDownloadLink), download_page_);
    ::SendMessageW(Item(kErrorIcon), STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_ERROR)), 0);
    ::SetWindowTextW(Item(kMessageLabel), os::W(message_));
    PlaceLinkBelowMessage();
    ::EnableWindow(Item(IDOK), FALSE);
    Center();
  }

  bool OnCommand(int id, int, HWND) override {
    if (id == kBrowseButton) {
      Browse();
      return true;
    }
    // Enter reaches the dialog as IDOK even while the button is disabled.
    if (id == IDOK && choice_.library.empty()) return true;
    return false;
  }

 private:
  void Browse() {
    const std::optional<std::u16string> path = BrowseForFolder(Handle());
    if (!path) return;
    ::SetWindowTextW(Item(kPathBox), os::W(*path));
    // A long path shows its end, the folder the user picked.
    ::SendMessageW(Item(kPathBox), EM_SETSEL, path->size(), path->size());
    ::SendMessageW(Item(kPathBox), EM_SCROLLCARET, 0, 0);
    choice_ = BrowsedFolder(*path, jvm_type_, check_);
    ::EnableWindow(Item(IDOK), choice_.library.empty() ? FALSE : TRUE);
  }

  // The message takes as many lines as its language needs; the link follows right below
  // it instead of at the end of the space kept for the longest text.
  void PlaceLinkBelowMessage() {
    HWND label = Item(kMessageLabel);
    HWND link = Item(kDownloadLink);
    RECT label_rect = ChildRect(label);
    RECT link_rect = ChildRect(link);
    RECT text = {0, 0, label_rect.right - label_rect.left, 0};
    const os::WindowDc dc(label);
    if (dc.Get() == nullptr) return;
    HGDIOBJ old_font =
        os::gdi::SelectObject(dc.Get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc.Get(), os::W(message_), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    os::gdi::SelectObject(dc.Get(), old_font);
    RECT gap = {0, 0, 0, 3};  // dialog units
    ::MapDialogRect(Handle(), &gap);
    const int top = label_rect.top + text.bottom + gap.bottom;
    if (top >= link_rect.top) return;
    ::SetWindowPos(link, nullptr, link_rect.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  RECT ChildRect(HWND control) const {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  const std::u16string& message_;
  const std::u16string& download_page_;
  const int32_t jvm_type_;
  const JvmLibraryCheck& check_;
  os::Hyperlink link_;
  RuntimeFolderChoice choice_;
};

}  // namespace

RuntimeFolderChoice ShowJreNotFoundDialog(const std::u16string& message, int32_t jvm_type,
                                          const std::u16string& download_page, const JvmLibraryCheck& check) {
  JreNotFoundDialog dialog(message, jvm_type, download_page, check);
  const INT_PTR result = dialog.Show(::GetActiveWindow(), kDialogId, SelectedLanguage());
  if (result != IDOK) return {};
  RuntimeFolderChoice choice = dialog.Choice();
  choice.confirmed = true;
  return choice;
}

}  // namespace zev
