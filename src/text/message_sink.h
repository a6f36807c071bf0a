// Where the launcher's messages go: the one place where the Windows GUI launcher, the
// Windows console launcher and the Linux launcher differ in how they meet the user. It is
// chosen once, at the start of the process, from the kind of program the running image is,
// so that however a copy of the launcher got its subsystem (built so, or turned by the
// branding command), it behaves as what it is. The steps of the launch never ask which
// launcher they run in; they show messages (text/error_box.h) and, where they would ask the
// user in a window, ask the sink whether windows are shown.
#pragma once
#include <string>
#include <string_view>

#include "os/console.h"

namespace zev {

enum class MessageSink {
  // The Windows GUI launcher: error message boxes, and the two dialogs.
  kMessageBoxes,
  // The Linux launcher: each message on standard error as it stands; no dialogs.
  kStandardError,
  // The Windows console launcher: each message on standard error as one block, after the
  // executable's name and ": "; no dialogs; a console the launcher has to itself is held
  // open after a message of its own until a key is pressed, so that it can be read.
  kConsole,
  // A service that the Windows service control manager started: it has no desktop on which
  // anyone could answer a window. Each message goes to the event log, under the service's
  // name, and to the launch trace; no dialogs.
  kEventLog,
};

// The sink for a program of that kind.
MessageSink MessageSinkFor(os::ProgramSubsystem subsystem);

// The sink of the launcher whose executable is at `path`, from its image's headers, as that
// launcher chooses it for itself: a Windows image by its subsystem, any other file (a Linux
// launcher) standard error.
MessageSink MessageSinkOfLauncherFile(std::u16string_view path);

// Makes the sink of the running image the process's sink; `module_path` names the
// executable (its file name heads each message of the console launcher). Until this is
// called the sink is that of the target's own launcher build: message boxes on Windows,
// standard error on Linux.
void UseMessageSinkOfRunningImage(std::u16string_view module_path);
// Makes `sink` the process's sink, with `prefix` before each message on standard error.
void UseMessageSink(MessageSink sink, std::u16string prefix = {});

MessageSink CurrentMessageSink();

// Makes the event log the process's sink, with `source_name` (the service's name) as the
// event source.
void UseEventLogSink(std::u16string source_name);

// Whether messages and questions may be shown in windows. Without windows a dialog is
// replaced by its text on standard error and counts as cancelled or as Stop.
bool MessagesShowWindows();

// Writes one message to standard error as the sink does it (its prefix first, a line
// break at the end when the text has none) and notes that the launcher told the user
// something. For the sinks without windows.
void WriteMessageToStandardError(std::u16string_view text);

// Writes one message where a sink without windows puts it: the event log (and the trace)
// for kEventLog, standard error for the others.
void WriteMessageWithoutWindows(std::u16string_view text);

// The console launcher's pause at its end: when it wrote a message of its own (or
// `ended_over_report`: the runtime ended the start with a report of its own on standard
// error) and the console is its alone, it asks for a key and waits, so that a window that
// double-clicking opened does not vanish with the message. Nothing for the other sinks,
// and never when started from a console that other programs share or with standard input
// or error redirected.
void HoldConsoleForReading(bool ended_over_report = false);

// The decision of HoldConsoleForReading, on the facts given.
bool HoldsConsole(MessageSink sink, bool told_the_user, const os::ConsoleFacts& console);

}  // namespace zev
