// The trace's choice of file from what opening it found: only a file the trace made, or a
// regular file of the user's own, receives lines.
#include "os/trace_sink.h"

#include <gtest/gtest.h>

namespace zev::os {
namespace {

using Opened = TraceFileFacts::Opened;

TEST(TraceSinkChoice, OnlyANewFileOrARegularFileOfTheUsersOwnIsWritten) {
  struct Case {
    const char* what;
    TraceFileFacts facts;
    TraceRefusal expected;
  };
  const Case cases[] = {
      {"made by this open", {.opened = Opened::kCreated}, TraceRefusal::kNone},
      {"the user's own file", {.opened = Opened::kExisting, .regular = true, .owned = true}, TraceRefusal::kNone},
      {"another user's file, open to all",
       {.opened = Opened::kExisting, .regular = true, .owned = false},
       TraceRefusal::kOtherOwner},
      {"the user's own FIFO with a reader",
       {.opened = Opened::kExisting, .regular = false, .owned = true},
       TraceRefusal::kNotRegular},
      {"another user's device",
       {.opened = Opened::kExisting, .regular = false, .owned = false},
       TraceRefusal::kNotRegular},
      {"a link, whoever's", {.opened = Opened::kLink, .regular = true, .owned = true}, TraceRefusal::kLink},
      {"nothing opened", {.opened = Opened::kFailed}, TraceRefusal::kCannotOpen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeTraceFile(c.facts), c.expected) << c.what;
    EXPECT_FALSE(DescribeTraceRefusal(c.expected).empty()) << c.what;
  }
}

}  // namespace
}  // namespace zev::os
