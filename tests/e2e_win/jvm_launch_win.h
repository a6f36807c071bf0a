// Starting the staged launcher against the stand-in runtime (its folder named by "JRE
// Path") and reading what the runtime recorded.
#pragma once
#include <string>

#include "standin/standin_runtime.h"
#include "support/process_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {

// A launcher "tool" (or `app_name`) with a stand-in runtime of `variant` in its folder's
// "runtime" subfolder and an INI that starts `main_class` there.
class StandinLaunch {
 public:
  explicit StandinLaunch(const std::string& main_class, const std::string& variant = "full",
                         const std::string& runtime_lines = "", const std::string& application_lines = "",
                         const std::string& app_name = "tool")
      : launcher_(app_name) {
    StageStandinProgram(launcher_, Runtime(), variant, main_class, runtime_lines, application_lines);
    options_.environment[L"ZEV_STANDIN_RECORD"] = RecordPath().wstring();
    options_.environment[L"APPDATA"] = (launcher_.Root() / "appdata").wstring();
  }

  fs::path Runtime() const { return launcher_.Root() / "runtime"; }
  fs::path RecordPath() const { return launcher_.Root() / "record.txt"; }
  std::string Record() const { return ReadFile(RecordPath()); }
  const StagedLauncher& Launcher() const { return launcher_; }
  WinProcessOptions& Options() { return options_; }

  WinProcess Start(const std::wstring& arguments = L"") const {
    return StartProcess(launcher_.Executable(), arguments, options_);
  }
  // The exit code; nothing when the launcher did not end within the limit.
  std::optional<uint32_t> Run(const std::wstring& arguments = L"") const {
    return RunToExit(launcher_.Executable(), arguments, options_, 30000);
  }

 private:
  StagedLauncher launcher_;
  WinProcessOptions options_;
};

// Waits for the launcher's message box or dialog, reads it, presses `button`, and returns
// the exit code (0xDEADBEEF when the launcher did not end).
struct DialogSeen {
  std::wstring title;
  std::wstring text;
  HWND owner = nullptr;
  uint32_t exit_code = 0xDEADBEEF;
};

inline DialogSeen AnswerDialog(const WinProcess& process, int text_control, int button,
                               const char* screenshot = nullptr) {
  DialogSeen seen;
  HWND dialog = WaitForDialog(process.Handle(), process.Id(), 20000);
  if (dialog != nullptr) {
    seen.title = WindowText(dialog);
    seen.text = text_control ? WindowText(Control(dialog, text_control)) : MessageBoxText(dialog);
    seen.owner = OwnerOf(dialog);
    if (screenshot) SaveScreenshot(ScreenshotFolder() / screenshot);
    PressButton(dialog, button);
  }
  if (process.Wait(20000)) {
    seen.exit_code = process.ExitCode();
  } else {
    process.Kill();
  }
  return seen;
}

}  // namespace zev::test
