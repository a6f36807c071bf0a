#ifndef _WIN32
#error "Windows implementation"
#endif
#include "dialog_ids.h"
#include "os/terminal.h"
#include "os/win32.h"
#include "os/win_ui/window_win.h"
#include "runtime/fetch/fetch_dialogs.h"
#include "runtime/fetch/fetch_messages.h"
#include "text/message_sink.h"
#include "text/messages.h"

#include <commctrl.h>  // after <windows.h>, which it needs

namespace zev {

namespace {

constexpr UINT_PTR kTimer = 1;
// The end is looked for often, so a finished fetch costs the start no wait.
constexpr UINT kRedrawMilliseconds = 25;
// The bar counts in thousandths: a 32-bit range cannot hold every size in bytes.
constexpr int kBarRange = 1000;

class ProgressWindow : public os::ModalDialog {
 public:
  ProgressWindow(const std::u16string& caption, const FetchPlan& plan, FetchProgress& progress,
                 const std::function<bool()>& finished)
      : caption_(caption), plan_(plan), progress_(progress), finished_(finished) {}

 protected:
  void OnInit() override {
    ::SetWindowTextW(Handle(), os::W(caption_));
    ::SetDlgItemTextW(Handle(), IDCANCEL, os::W(LoadText(kStrFetchCancel)));
    ::SendMessageW(Item(ZEV_IDC_FETCH_BAR), PBM_SETRANGE32, 0, kBarRange);
    Center();
    Redraw();
    ::SetTimer(Handle(), kTimer, kRedrawMilliseconds, nullptr);
  }

  bool OnMessage(UINT message, WPARAM wparam, LPARAM, INT_PTR& result) override {
    if (message != WM_TIMER || wparam != kTimer) return false;
    if (finished_()) {
      ::KillTimer(Handle(), kTimer);
      End(IDOK);
    } else {
      Redraw();
    }
    result = 0;
    return true;
  }

  // Cancel, Escape and the close box: the fetch is told to stop, and the start goes on at once.
  bool OnCommand(int id, int, HWND) override {
    if (id != IDCANCEL) return false;
    progress_.cancel = true;
    ::KillTimer(Handle(), kTimer);
    End(IDCANCEL);
    return true;
  }

 private:
  void Redraw() {
    const uint8_t phase = progress_.phase;
    const uint64_t done = progress_.done, total = progress_.total;
    SetText(ZEV_IDC_FETCH_MESSAGE, FetchProgressMessage(plan_, phase));
    SetText(ZEV_IDC_FETCH_BYTES, FetchProgressBytes(phase, done, total));
    const bool measured = phase == FetchProgress::kDownloading && total > 0;
    const int position = measured ? static_cast<int>(std::min<uint64_t>(done, total) * kBarRange / total) : 0;
    ::SendMessageW(Item(ZEV_IDC_FETCH_BAR), PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }

  // Only a text that changed is set, so the window does not flicker.
  void SetText(int id, const std::u16string& text) {
    wchar_t shown[512] = {};
    ::GetDlgItemTextW(Handle(), id, shown, 512);
    if (text != os::FromW(shown)) ::SetDlgItemTextW(Handle(), id, os::W(text));
  }

  const std::u16string& caption_;
  const FetchPlan& plan_;
  FetchProgress& progress_;
  const std::function<bool()>& finished_;
};

}  // namespace

// The console launcher shows no windows: it asks on its console, as the Linux launcher asks
// on its terminal.
bool CanAskToFetch() { return MessagesShowWindows() || os::CanAskOnTerminal(); }

bool AskToFetch(const std::u16string& caption, const std::u16string& question) {
  if (!MessagesShowWindows()) return AskToFetchOnTerminal(caption, question);
  return ::MessageBoxW(::GetActiveWindow(), os::W(question), os::W(caption),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool ShowFetchProgress(const std::u16string& caption, const FetchPlan& plan, FetchProgress& progress,
                       const std::function<bool()>& finished) {
  if (!MessagesShowWindows()) return ShowFetchProgressOnTerminal(plan, progress, finished);
  ProgressWindow window(caption, plan, progress, finished);
  const INT_PTR ended = window.Show(::GetActiveWindow(), ZEV_IDD_FETCH_PROGRESS, SelectedLanguage());
  if (ended == IDCANCEL) return false;
  // A window that could not be shown still waits for the fetch, without one.
  while (!finished()) ::Sleep(kRedrawMilliseconds);
  return true;
}

}  // namespace zev
