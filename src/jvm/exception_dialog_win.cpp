#ifndef _WIN32
#error "Windows implementation"
#endif
#include "jvm/exception_dialog.h"

#include "dialog_ids.h"
#include "os/win_ui/window_win.h"
#include "text/messages.h"

namespace zev {

namespace {

enum ExceptionDialogIds : int {
  kExceptionDialog = ZEV_IDD_EXCEPTION,
  kIdIcon = ZEV_IDC_EXCEPTION_ICON,
  kIdTrace = ZEV_IDC_EXCEPTION_TRACE,
  kIdFrame = ZEV_IDC_EXCEPTION_FRAME,
  kIdHeading = ZEV_IDC_EXCEPTION_HEADING,
  kIdInstruction = ZEV_IDC_EXCEPTION_INSTRUCTION,
  kIdWarning = ZEV_IDC_EXCEPTION_WARNING,
  kIdIgnore = IDOK,
  kIdStop = IDCANCEL,
};

class ExceptionDialog : public os::ModalDialog {
 public:
  explicit ExceptionDialog(const std::u16string& trace) : trace_(WithWindowsLineBreaks(trace)) {}

 protected:
  void OnInit() override {
    ::SendMessageW(Item(kIdIcon), STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_ERROR)), 0);
    ::SetWindowTextW(Item(kIdTrace), os::W(trace_));
    ::SendMessageW(Item(kIdTrace), EM_SETREADONLY, TRUE, 0);
    Center();
    EnableResizing({{kIdFrame, os::kGrowX | os::kGrowY},
                    {kIdHeading, os::kGrowX},
                    {kIdTrace, os::kGrowX | os::kGrowY},
                    {kIdInstruction, os::kGrowX | os::kMoveY},
                    {kIdWarning, os::kGrowX | os::kMoveY},
                    {kIdIgnore, os::kMoveX | os::kMoveY},
                    {kIdStop, os::kMoveX | os::kMoveY}});
  }

 private:
  // Edit controls break lines only at CR LF; printStackTrace writes the platform's line
  // separator, which a runtime may give as LF alone.
  static std::u16string WithWindowsLineBreaks(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out.push_back(u'\r');
      out.push_back(text[i]);
    }
    return out;
  }

  std::u16string trace_;
};

}  // namespace

bool AskToStopAfterException(const std::u16string& trace) {
  ExceptionDialog dialog(trace);
  // Ignore ends the dialog with 1; Stop, the close box, Escape and a dialog that cannot be
  // created all stop the application.
  return dialog.Show(::GetActiveWindow(), kExceptionDialog, SelectedLanguage()) != kIdIgnore;
}

}  // namespace zev
