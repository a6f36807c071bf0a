#include "text/message_sink.h"

#include <atomic>
#include <mutex>
#include <span>
#include <string_view>

#include "os/event_log.h"
#include "os/files/file_system.h"
#include "os/trace.h"
#include "text/messages.h"
#include "util/path.h"
#include "util/pe_header.h"

namespace zev {

namespace {

// Written once at start, before any other thread runs; the note of a message written may
// come from the Java main thread or a worker.
struct SinkState {
  // Until the process entry chooses: what the target's launcher shows (test programs that
  // raise the launcher's messages in their own process rely on it).
  MessageSink sink = os::RunningProgramSubsystem() == os::ProgramSubsystem::kPosix ? MessageSink::kStandardError
                                                                                   : MessageSink::kMessageBoxes;
  std::u16string prefix;
  std::u16string event_source;  // kEventLog: the service's name
  std::atomic<bool> told_the_user{false};
  std::mutex writing;  // one block at a time, so messages of two threads never interleave
};

SinkState& State() {
  // Never destroyed: the VM's exit hook may write while static objects are torn down.
  static SinkState& state = *new SinkState;
  return state;
}

}  // namespace

MessageSink MessageSinkFor(os::ProgramSubsystem subsystem) {
  switch (subsystem) {
    case os::ProgramSubsystem::kWindowsGui: return MessageSink::kMessageBoxes;
    case os::ProgramSubsystem::kWindowsConsole: return MessageSink::kConsole;
    case os::ProgramSubsystem::kPosix: break;
  }
  return MessageSink::kStandardError;
}

MessageSink MessageSinkOfLauncherFile(std::u16string_view path) {
  // The headers lie within the file's first page.
  const std::string start = os::ReadFileStart(path, 4096).value_or(std::string());
  const std::optional<uint16_t> subsystem =
      PeSubsystem(std::span(reinterpret_cast<const uint8_t*>(start.data()), start.size()));
  if (!subsystem) return MessageSinkFor(os::ProgramSubsystem::kPosix);
  return MessageSinkFor(*subsystem == kPeSubsystemWindowsConsole ? os::ProgramSubsystem::kWindowsConsole
                                                                 : os::ProgramSubsystem::kWindowsGui);
}

void UseMessageSinkOfRunningImage(std::u16string_view module_path) {
  const MessageSink sink = MessageSinkFor(os::RunningProgramSubsystem());
  UseMessageSink(sink, sink == MessageSink::kConsole ? FileNameOf(module_path) + u": " : std::u16string());
}

void UseMessageSink(MessageSink sink, std::u16string prefix) {
  SinkState& state = State();
  state.sink = sink;
  state.prefix = std::move(prefix);
  state.told_the_user = false;
}

MessageSink CurrentMessageSink() { return State().sink; }

void UseEventLogSink(std::u16string source_name) {
  UseMessageSink(MessageSink::kEventLog);
  State().event_source = std::move(source_name);
}

bool MessagesShowWindows() { return CurrentMessageSink() == MessageSink::kMessageBoxes; }

void WriteMessageToStandardError(std::u16string_view text) {
  SinkState& state = State();
  std::u16string block = state.prefix;
  block += text;
  if (block.empty() || block.back() != u'\n') block.push_back(u'\n');
  state.told_the_user = true;
  std::lock_guard lock(state.writing);
  os::WriteError(block);
}

void WriteMessageWithoutWindows(std::u16string_view text) {
  SinkState& state = State();
  if (state.sink != MessageSink::kEventLog) {
    WriteMessageToStandardError(text);
    return;
  }
  state.told_the_user = true;
  const bool written = os::ReportErrorEvent(state.event_source, text);
  os::Trace(u"event log ", os::Quoted(text), written ? u"" : u" (refused)");
}

bool HoldsConsole(MessageSink sink, bool told_the_user, const os::ConsoleFacts& console) {
  // A console shared with another process (cmd.exe, the program that started this one)
  // stays open without the launcher's help; one that is not where the user reads and types
  // cannot be held for them.
  return sink == MessageSink::kConsole && told_the_user && console.input_is_console && console.error_is_console &&
         console.processes == 1;
}

void HoldConsoleForReading(bool ended_over_report) {
  SinkState& state = State();
  if (state.sink != MessageSink::kConsole) return;
  if (!HoldsConsole(state.sink, state.told_the_user || ended_over_report, os::QueryConsole())) return;
  os::Trace(u"console: alone in its console after a message, waiting for a key");
  std::lock_guard lock(state.writing);
  os::WaitForKeyPress(LoadText(kStrPressAnyKey));
}

}  // namespace zev
