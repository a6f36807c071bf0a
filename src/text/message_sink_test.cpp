#include "text/message_sink.h"

#include <gtest/gtest.h>

namespace zev::test {
namespace {

TEST(MessageSink, EachKindOfProgramHasItsSink) {
  EXPECT_EQ(MessageSinkFor(os::ProgramSubsystem::kWindowsGui), MessageSink::kMessageBoxes);
  EXPECT_EQ(MessageSinkFor(os::ProgramSubsystem::kWindowsConsole), MessageSink::kConsole);
  EXPECT_EQ(MessageSinkFor(os::ProgramSubsystem::kPosix), MessageSink::kStandardError);
}

// The console is held open only where the launcher's message would vanish with it: a
// console the launcher has to itself (a double-click), read and typed in by the user.
TEST(MessageSink, TheConsoleIsHeldOnlyWhenTheLauncherIsAloneInItAfterAMessage) {
  struct Case {
    const char* name;
    MessageSink sink = MessageSink::kConsole;
    bool told = true;
    os::ConsoleFacts console{.input_is_console = true, .error_is_console = true, .processes = 1};
    bool holds = false;
  };
  const Case cases[] = {
      {.name = "alone after a message", .holds = true},
      {.name = "no message", .told = false},
      {.name = "a console shared with cmd.exe",
       .console = {.input_is_console = true, .error_is_console = true, .processes = 2}},
      {.name = "standard error redirected",
       .console = {.input_is_console = true, .error_is_console = false, .processes = 1}},
      {.name = "standard input redirected",
       .console = {.input_is_console = false, .error_is_console = true, .processes = 1}},
      {.name = "no console at all", .console = {}},
      {.name = "the GUI launcher", .sink = MessageSink::kMessageBoxes},
      {.name = "the Linux launcher", .sink = MessageSink::kStandardError},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsConsole(c.sink, c.told, c.console), c.holds) << c.name;
}

}  // namespace
}  // namespace zev::test
