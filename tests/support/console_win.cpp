#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/console_win.h"

#include <set>
#include <thread>

#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {

namespace {

BOOL WINAPI IgnoreConsoleEvent(DWORD) { return TRUE; }

HANDLE OpenConsoleBuffer(const wchar_t* name) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                       OPEN_EXISTING, 0, nullptr);
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<std::pair<DWORD, std::vector<HWND>*>*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->first) search->second->push_back(window);
  return TRUE;
}

// Every top-level window of the process, shown or not.
std::vector<HWND> AllTopLevelWindows(DWORD process_id) {
  std::vector<HWND> found;
  std::pair<DWORD, std::vector<HWND>*> search{process_id, &found};
  ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return found;
}

std::string ReadToEnd(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

}  // namespace

TestConsole::TestConsole() {
  ::FreeConsole();
  if (!::AllocConsole()) return;
  ::SetConsoleCtrlHandler(IgnoreConsoleEvent, TRUE);
  input_ = OpenConsoleBuffer(L"CONIN$");
  output_ = OpenConsoleBuffer(L"CONOUT$");
  // Wide and tall enough that no message wraps or scrolls away.
  ::SetConsoleScreenBufferSize(output_, COORD{200, 500});
}

TestConsole::~TestConsole() {
  if (input_ != INVALID_HANDLE_VALUE) ::CloseHandle(input_);
  if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
  ::SetConsoleCtrlHandler(IgnoreConsoleEvent, FALSE);
  ::FreeConsole();
}

std::string TestConsole::Screen() const { return ConsoleScreen(output_); }

bool TestConsole::WaitForScreen(const std::string& text, std::chrono::milliseconds wait) const {
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  while (Screen().find(text) == std::string::npos) {
    if (::GetTickCount64() > deadline) return false;
    ::Sleep(20);
  }
  return true;
}

void TestConsole::Type(std::u16string_view keys) const { TypeInto(input_, keys); }

std::string ConsoleScreen(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output, &info)) return {};
  std::u16string screen;
  std::vector<wchar_t> row(static_cast<size_t>(info.dwSize.X));
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
    std::u16string text(row.begin(), row.begin() + read);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\0')) text.pop_back();
    if (y > 0) screen.push_back(u'\n');
    screen += text;
  }
  return U8(screen);
}

bool TypeInto(HANDLE input, std::u16string_view keys) {
  std::vector<INPUT_RECORD> records;
  for (char16_t key : keys) {
    INPUT_RECORD press{};
    press.EventType = KEY_EVENT;
    press.Event.KeyEvent.bKeyDown = TRUE;
    press.Event.KeyEvent.wRepeatCount = 1;
    press.Event.KeyEvent.wVirtualKeyCode = key == u'\r' ? VK_RETURN : 0;
    press.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(key);
    records.push_back(press);
    press.Event.KeyEvent.bKeyDown = FALSE;
    records.push_back(press);
  }
  DWORD written = 0;
  return ::WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
         written == records.size();
}

ConsoleRun FinishConsoleRun(WinProcess& process, std::chrono::milliseconds timeout) {
  ConsoleRun run{.started = process.Started()};
  if (!run.started) return run;
  std::set<HWND> seen;
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
  for (;;) {
    for (HWND window : AllTopLevelWindows(process.Id())) {
      if (seen.insert(window).second) run.windows.push_back(ClassName(window));
    }
    if (process.Wait(20)) break;
    if (::GetTickCount64() > deadline) {
      process.Kill();
      run.timed_out = true;
      break;
    }
  }
  run.exit_code = process.ExitCode();
  return run;
}

ConsoleRun RunWithPipes(const std::filesystem::path& executable, const std::wstring& arguments,
                        const std::string& input, WinProcessOptions options, std::chrono::milliseconds timeout) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE ends[3][2] = {};  // [stream][0: read, 1: write]
  for (auto& end : ends) ::CreatePipe(&end[0], &end[1], &inheritable, 0);
  // This program's ends stay its own.
  ::SetHandleInformation(ends[0][1], HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(ends[1][0], HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(ends[2][0], HANDLE_FLAG_INHERIT, 0);
  options.standard_handles = std::array<HANDLE, 3>{ends[0][0], ends[1][1], ends[2][1]};
  WinProcess process = StartProcess(executable, arguments, options);
  ::CloseHandle(ends[0][0]);
  ::CloseHandle(ends[1][1]);
  ::CloseHandle(ends[2][1]);
  std::string out, err;
  std::thread out_reader([&] { out = ReadToEnd(ends[1][0]); });
  std::thread err_reader([&] { err = ReadToEnd(ends[2][0]); });
  DWORD written = 0;
  if (!input.empty()) ::WriteFile(ends[0][1], input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  ::CloseHandle(ends[0][1]);
  ConsoleRun run = FinishConsoleRun(process, timeout);
  out_reader.join();
  err_reader.join();
  ::CloseHandle(ends[1][0]);
  ::CloseHandle(ends[2][0]);
  run.out = std::move(out);
  run.err = std::move(err);
  return run;
}

}  // namespace zev::test
