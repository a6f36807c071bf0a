// "App User Model ID": the launcher gives the process the application's taskbar identity
// before it shows a window, and ignores (and names in the trace) a value Windows would not
// take. The stand-in runtime reads the identity back inside the process where the shell can
// tell it; Wine 8's shell takes the call but answers the question with E_NOTIMPL, so there
// the trace's record of the call stands in for it.
#include <gtest/gtest.h>

#include "jvm_launch_win.h"

namespace zev::test {
namespace {

struct Started {
  std::optional<uint32_t> exit_code;
  std::string record, trace;
};

Started StartWith(const std::string& application_lines) {
  StandinLaunch launch("zevtest.Hello", "full", "", application_lines);
  const fs::path trace = launch.Launcher().Root() / "trace.txt";
  launch.Options().environment[L"ZEVLAUNCH_TRACE"] = trace.wstring();
  Started started;
  started.exit_code = launch.Run();
  started.record = launch.Record();
  started.trace = ReadFile(trace);
  return started;
}

TEST(AppIdentity, AValidIdIsSetBeforeAnythingElseHappens) {
  const Started started = StartWith("App User Model ID=Example.ZevSample.Main");
  ASSERT_EQ(started.exit_code, 0u) << started.trace;
  const size_t set = started.trace.find("] App User Model ID \"Example.ZevSample.Main\" set\n");
  ASSERT_NE(set, std::string::npos) << started.trace;
  EXPECT_LT(set, started.trace.find("] setting [Java Runtime Environment] Main Class"))
      << "before the configuration, whose failures show a box";
  if (!RecordHas(started.record, "app_id=(error 0x80004001)")) {
    EXPECT_TRUE(RecordHas(started.record, " app_id=Example.ZevSample.Main\n")) << started.record;
  }
}

TEST(AppIdentity, AnInvalidIdIsIgnoredAndNamed) {
  struct Case {
    std::string id;
    const char* why;
  };
  const Case cases[] = {{"Example.Zev Sample", "it holds a space"},
                        {std::string(129, 'a'), "it is longer than 128 characters"}};
  for (const Case& c : cases) {
    const Started started = StartWith("App User Model ID=" + c.id);
    EXPECT_EQ(started.exit_code, 0u) << c.id << "\n" << started.trace;
    EXPECT_TRUE(RecordHas(started.trace, "] App User Model ID \"" + c.id + "\" ignored: " + c.why + "\n"))
        << started.trace;
    EXPECT_TRUE(RecordHas(started.record, " app_id=(shell not loaded)\n")) << "no call into the shell\n"
                                                                           << started.record;
  }
}

TEST(AppIdentity, WithoutTheKeyTheShellIsNotEvenLoaded) {
  const Started started = StartWith("");
  ASSERT_EQ(started.exit_code, 0u) << started.trace;
  EXPECT_FALSE(RecordHas(started.trace, "] App User Model ID \"")) << started.trace;
  EXPECT_TRUE(RecordHas(started.record, " app_id=(shell not loaded)\n")) << started.record;
}

}  // namespace
}  // namespace zev::test
