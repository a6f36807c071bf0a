// The INI check: names the launcher does not know, with the known one they stand for, and
// values a key cannot take.
#include "tools/inspect/ini_check.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::inspect {
namespace {

using test::U8;

TEST(IniCheck, ClosestNameFindsMisspellingsOnly) {
  const std::vector<std::u16string_view> known = {u"Preferred versions", u"Preffer Native Splash Screen", u"Cmd",
                                                  u"Class Path", u"Main Class"};
  EXPECT_EQ(ClosestName(u"Prefered versions", known), u"Preferred versions");
  EXPECT_EQ(ClosestName(u"prefer native splash screen", known), u"Preffer Native Splash Screen");
  EXPECT_EQ(ClosestName(u"Classpath", known), u"Class Path");
  EXPECT_EQ(ClosestName(u"Cmdline", known), u"");
  EXPECT_EQ(ClosestName(u"Icon", known), u"");
}

TEST(IniCheck, ValuesTheLauncherReadsOtherwiseThanMeant) {
  struct Case {
    std::u16string key;
    std::u16string value;
    bool flagged = false;
  };
  const Case cases[] = {
      {.key = u"Single Instance", .value = u"Yes", .flagged = true},
      {.key = u"Single Instance", .value = u"yes"},
      {.key = u"Application Type", .value = u"Service", .flagged = true},
      {.key = u"JVM Source", .value = u"only_jdk", .flagged = true},
      {.key = u"JVM Source", .value = u"favor_JRE"},
      {.key = u"JVM Type", .value = u"Server", .flagged = true},
      {.key = u"VM Provider", .value = u"FAVOR_IBM"},
      {.key = u"VM Provider", .value = u"oracle", .flagged = true},
      {.key = u"Failure Check", .value = u"YES"},
      {.key = u"Failure Check", .value = u"true", .flagged = true},
      {.key = u"Output Append", .value = u"Yes", .flagged = true},
      {.key = u"Splash Screen Shadow", .value = u"True", .flagged = true},
      {.key = u"Maximum Version", .value = u"eleven", .flagged = true},
      {.key = u"Maximum Version", .value = u"11"},
      {.key = u"Minimum Version", .value = u"any"},
      {.key = u"Main Class", .value = u"anything.Goes"},
      {.key = u"Search Other Runtimes", .value = u"NO"},
      {.key = u"Search Other Runtimes", .value = u"false", .flagged = true},
      {.key = u"Class Data Sharing", .value = u"AUTO"},
      {.key = u"Class Data Sharing", .value = u"yes", .flagged = true},
      {.key = u"App User Model ID", .value = u"Example.Product.Main"},
      {.key = u"App User Model ID", .value = u"Example.My Product", .flagged = true},
      {.key = u"App User Model ID", .value = std::u16string(129, u'x'), .flagged = true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!CheckValue(u"section", c.key, c.value).empty(), c.flagged) << U8(c.key) << "=" << U8(c.value);
  }
}

TEST(IniCheck, NamesOfAFile) {
  test::TempDir folder;
  test::WriteFile(folder / "tool.ini",
                  "[Java Runtime Environment]\nMain Class=a.B\nMain class=again\nPrefered versions=1.8\n"
                  "[Application]\nCmd=x\nClass Path=lib\n[Application+]\nFailure Check=Yes\n"
                  "[Display+]\nSplash Screen=a.png\n[Extras]\nx=1\n[java runtime environment]\nJRE Path=x\n");
  std::vector<std::string> found;
  for (const IniFinding& finding : CheckIniFile(test::PathText(folder / "tool.ini"))) {
    found.push_back(U8(finding.section) + "|" + U8(finding.key) + "|" + U8(finding.suggestion));
  }
  EXPECT_EQ(found, (std::vector<std::string>{
                       "Java Runtime Environment|Main class|",
                       "Java Runtime Environment|Prefered versions|Preferred versions",
                       "Application|Class Path|[Class Path]",
                       "Display+||[Display]",
                       "Extras||",
                       "java runtime environment||",
                   }));
}

}  // namespace
}  // namespace zev::inspect
