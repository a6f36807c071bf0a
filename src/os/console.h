// Text for the user of a command-line program (the companion commands, the console
// launcher): standard output and standard error, and what the launcher needs to know of the
// console it runs in.
#pragma once
#include <cstdint>
#include <string_view>

namespace zev::os {

// Writes the text to standard output or standard error. Windows writes UTF-16 to a console
// and UTF-8 to a file or pipe; Linux writes UTF-8.
void WriteOutput(std::u16string_view text);
void WriteError(std::u16string_view text);

// What kind of program the running executable is. Windows tells a GUI program (no console
// and no standard streams of its own as a rule) from a console program by the subsystem in
// its image's header; a Linux program is always a command-line program.
enum class ProgramSubsystem { kWindowsGui, kWindowsConsole, kPosix };
ProgramSubsystem RunningProgramSubsystem();

// The console of this process as far as a pause at its end depends on it (Windows; Linux
// reports none): whether standard input and standard error are that console rather than a
// file or pipe, and how many processes are attached to it (GetConsoleProcessList; 0 when
// there is no console).
struct ConsoleFacts {
  bool input_is_console = false;
  bool error_is_console = false;
  uint32_t processes = 0;
};
ConsoleFacts QueryConsole();

// Writes `prompt` to standard error and waits until a key is pressed in the console of
// standard input (a key going down that is more than a modifier such as Shift). Keys pressed
// before the prompt do not count. Returns at once when standard input is no console, and
// when reading it fails.
void WaitForKeyPress(std::u16string_view prompt);

}  // namespace zev::os
