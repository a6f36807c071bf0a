// Running the console launcher the ways a command-line user does: in a console the test
// program owns (AllocConsole), reading back what it wrote there and typing into it; with
// pipes for its three standard streams; alone in a console of its own, as a double-click
// starts it. Every run also notes the top-level windows the process had while it ran.
#pragma once
#ifndef _WIN32
#error "Windows test helper"
#endif
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "os/win32.h"
#include "support/process_win.h"

namespace zev::test {

// A console of this test program's own, made afresh (the one it had, if any, is left).
// Console control events that reach it are ignored by this program, which stays; the
// programs started in it meet them as usual.
class TestConsole {
 public:
  TestConsole();
  ~TestConsole();
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  bool Ready() const { return input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE; }
  // Its input and screen buffer, inheritable: a program started with them as its standard
  // handles runs in this console.
  HANDLE Input() const { return input_; }
  HANDLE Output() const { return output_; }

  // The text on the screen, as UTF-8: each row without its trailing blanks, rows joined by
  // line feeds, up to the cursor's row.
  std::string Screen() const;
  // Waits up to `wait` until the screen shows `text`; whether it did.
  bool WaitForScreen(const std::string& text, std::chrono::milliseconds wait) const;
  // Types the text as key presses ("\r" is Enter).
  void Type(std::u16string_view keys) const;

 private:
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
};

// The screen of any console, read through its screen buffer handle.
std::string ConsoleScreen(HANDLE output);
// Key presses for the text in a console's input buffer; false when they cannot be written.
bool TypeInto(HANDLE input, std::u16string_view keys);

// How one run of a program ended.
struct ConsoleRun {
  bool started = false;
  bool timed_out = false;
  uint32_t exit_code = 0;
  std::string out{};                    // standard output, read from its pipe (UTF-8 as written)
  std::string err{};                    // standard error, likewise
  std::vector<std::wstring> windows{};  // class names of the top-level windows it had, once each
};

// Waits for the process's end (killing it after `timeout`) and notes its windows meanwhile.
ConsoleRun FinishConsoleRun(WinProcess& process, std::chrono::milliseconds timeout);

// Starts the program with pipes for its standard streams, writes `input` to its standard
// input and closes it, and reads both output pipes to their end.
ConsoleRun RunWithPipes(const std::filesystem::path& executable, const std::wstring& arguments,
                        const std::string& input, WinProcessOptions options = {},
                        std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace zev::test
