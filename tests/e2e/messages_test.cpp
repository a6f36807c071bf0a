// The launcher's messages, seen from outside: staged as "tool" without an INI file, it
// reports the missing main class (in a message box without owner and with one OK button on
// Windows, on standard error on Linux) in the system's language and ends with -1.
#include <gtest/gtest.h>

#include "support/launch.h"
#include "support/target.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

LaunchResult RunWithoutIni(const std::string& screenshot) {
  StagedLauncher launcher("tool");
  LaunchResult result = Launch(launcher, {.answer = BoxAnswer::kOk, .screenshot = screenshot});
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.boxes.size(), Target().windows ? 1u : 0u) << "one box on Windows, none on Linux";
  for (const ShownBox& box : result.boxes) {
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(box.owned);
  }
  return result;
}

TEST(MessagesE2E, MissingIniReportsTheMissingMainClassAndEndsWithMinusOne) {
  const LaunchResult result = RunWithoutIni("missing-main-class-en.bmp");
  EXPECT_EQ(result.Messages(), "Main class was not specified in INI file.\n");
  EXPECT_EQ(result.exit_code, ExitCode(-1));
}

TEST(MessagesE2E, GermanSystemLanguageGivesTheGermanText) {
  ASSERT_TRUE(SystemLanguageIsGerman()) << "this run needs LC_ALL=de_DE.UTF-8 (Wine takes its locale from it)";
  const LaunchResult result = RunWithoutIni("missing-main-class-de.bmp");
  EXPECT_EQ(result.Messages(), "Die Hauptklasse wurde in der INI-Datei nicht angegeben.\n");
  EXPECT_EQ(result.exit_code, ExitCode(-1));
}

}  // namespace
}  // namespace zev::test
