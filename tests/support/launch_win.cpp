#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/launch.h"

#include <map>

#include "support/process_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"
#include "util/command_quoting.h"

namespace zev::test {

namespace {

std::wstring Wide(std::string_view utf8) {
  const std::u16string text = U16(utf8);
  return std::wstring(text.begin(), text.end());
}

std::string Narrow(const std::wstring& text) { return U8(std::u16string(text.begin(), text.end())); }

std::wstring CommandLineArguments(const std::vector<std::string>& arguments) {
  std::vector<std::u16string> words;
  for (const std::string& argument : arguments) words.push_back(U16(argument));
  const std::u16string line = JoinWindowsCommandLine(words);
  return std::wstring(line.begin(), line.end());
}

ShownBox ReadBox(HWND box) {
  ShownBox shown{
      .title = Narrow(WindowText(box)), .text = Narrow(MessageBoxText(box)), .owned = OwnerOf(box) != nullptr};
  for (HWND child : ChildWindows(box)) shown.controls.push_back(Narrow(WindowText(child)));
  for (const std::wstring& button : ButtonTexts(box)) shown.buttons.push_back(Narrow(button));
  return shown;
}

}  // namespace

struct LaunchedProcess::State {
  WinProcess process;
  LaunchOptions options;
  ULONGLONG deadline = 0;
  std::map<HWND, ULONGLONG> answered;  // each box the harness answered, and when
  LaunchResult result;
  bool finished = false;

  // Reads and answers the boxes that appeared since the last look. A box still there a
  // while after its answer gets the answer again (a press can arrive before its dialog
  // procedure is ready for it), but is read once.
  void AnswerBoxes() {
    const int button = options.answer == BoxAnswer::kOk ? IDOK : IDCANCEL;
    for (HWND window : TopLevelWindows(process.Id())) {
      if (ClassName(window) != L"#32770") continue;
      const auto seen = answered.find(window);
      if (seen == answered.end()) {
        result.boxes.push_back(ReadBox(window));
        if (result.boxes.size() == 1 && !options.screenshot.empty()) {
          SaveScreenshot(ScreenshotFolder() / options.screenshot);
        }
        answered[window] = ::GetTickCount64();
        PressButton(window, button);
      } else if (::GetTickCount64() - seen->second > 2000) {
        seen->second = ::GetTickCount64();
        PressButton(window, button);
      }
    }
  }
};

LaunchedProcess::LaunchedProcess() = default;
LaunchedProcess::LaunchedProcess(std::unique_ptr<State> state) : state_(std::move(state)) {}
LaunchedProcess::LaunchedProcess(LaunchedProcess&& other) noexcept = default;
LaunchedProcess& LaunchedProcess::operator=(LaunchedProcess&& other) noexcept {
  if (this != &other) {
    if (Started() && !state_->finished) Finish();
    state_ = std::move(other.state_);
  }
  return *this;
}
LaunchedProcess::~LaunchedProcess() {
  if (Started() && !state_->finished) Finish();
}

bool LaunchedProcess::Started() const { return state_ && state_->process.Started(); }

uint32_t LaunchedProcess::Id() const { return Started() ? state_->process.Id() : 0; }

bool LaunchedProcess::Ended(std::chrono::milliseconds wait) const {
  return Started() && state_->process.Wait(static_cast<DWORD>(wait.count()));
}

LaunchResult LaunchedProcess::Finish() {
  if (!Started() || state_->finished) return {};
  State& state = *state_;
  state.finished = true;
  state.result.started = true;
  while (!state.process.Wait(20)) {
    if (::GetTickCount64() > state.deadline) {
      state.process.Kill();
      state.result.timed_out = true;
      break;
    }
    state.AnswerBoxes();
  }
  state.result.exit_code = state.process.ExitCode();
  return std::move(state.result);
}

void LaunchedProcess::Kill() const {
  if (Started()) state_->process.Kill();
}

LaunchedProcess StartLaunch(const std::filesystem::path& executable, const LaunchOptions& options) {
  WinProcessOptions process_options{.working_directory = options.working_directory};
  for (const auto& [name, value] : options.environment) {
    process_options.environment[Wide(name)] = value ? std::optional<std::wstring>(Wide(*value)) : std::nullopt;
  }
  auto state = std::make_unique<LaunchedProcess::State>();
  const std::wstring arguments =
      options.raw_arguments ? Wide(*options.raw_arguments) : CommandLineArguments(options.arguments);
  state->process = StartProcess(executable, arguments, process_options);
  state->options = options;
  state->deadline = ::GetTickCount64() + static_cast<ULONGLONG>(options.timeout.count());
  return LaunchedProcess(std::move(state));
}

}  // namespace zev::test
