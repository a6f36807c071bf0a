// The service's stop settings as the INI gives them: the method as written, the timeout
// only as whole seconds of the allowed range.
#include "config/settings_readers.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(ServiceStopSettings, TheTimeoutIsWholeSecondsFromOneTo3600AndAnythingElseIsTwenty) {
  struct Case {
    const char* written;
    uint32_t seconds;
  };
  const Case cases[] = {
      {.written = "", .seconds = 20},       {.written = "1", .seconds = 1},
      {.written = "3600", .seconds = 3600}, {.written = "0045", .seconds = 45},
      {.written = "0", .seconds = 20},      {.written = "3601", .seconds = 20},
      {.written = "-5", .seconds = 20},     {.written = "+5", .seconds = 20},
      {.written = "5s", .seconds = 20},     {.written = "2.5", .seconds = 20},
      {.written = "1 0", .seconds = 20},    {.written = "99999999999999999999", .seconds = 20},
      {.written = " 30 ", .seconds = 30},  // the profile service trims the blanks around a value
  };
  TempDir folder;
  const fs::path ini = folder / "tool.ini";
  for (const Case& c : cases) {
    WriteFile(ini, std::string("[Application]\nService Stop Timeout=") + c.written + "\n");
    EXPECT_EQ(ReadServiceStopSettings(PathText(ini)).timeout_seconds, c.seconds) << "\"" << c.written << "\"";
  }
}

TEST(ServiceStopSettings, TheMethodIsTakenAsWrittenAndThePlusSectionMayGiveIt) {
  TempDir folder;
  const fs::path ini = folder / "tool.ini";
  WriteFile(ini, "[Application]\nService Stop Method=shutDown\n");
  EXPECT_EQ(ReadServiceStopSettings(PathText(ini)).method, u"shutDown");
  WriteFile(ini, "[Application+]\nService Stop Method=halt\nService Stop Timeout=7\n");
  const ServiceStopSettings settings = ReadServiceStopSettings(PathText(ini));
  EXPECT_EQ(settings.method, u"halt");
  EXPECT_EQ(settings.timeout_seconds, 7u);
  WriteFile(ini, "[Application]\nApplication Type=service\n");
  EXPECT_EQ(ReadServiceStopSettings(PathText(ini)).method, u"");
}

}  // namespace
}  // namespace zev::test
