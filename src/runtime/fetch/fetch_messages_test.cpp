#include "runtime/fetch/fetch_messages.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "text/messages.h"

namespace zev::test {
namespace {

// The fetch's texts exist in all eight languages with the English placeholders, and are
// translated (units, hints and answers aside).
TEST(FetchMessages, EveryLanguageHasEveryTextTranslated) {
  for (uint16_t id = kStrFetchQuestionSized; id <= kStrFetchYesAnswers; ++id) {
    const std::u16string english = LoadTextIn(id, kEnglish);
    ASSERT_FALSE(english.empty()) << id;
    for (const uint16_t language : kLanguages) {
      const std::u16string text = LoadTextIn(id, language);
      EXPECT_FALSE(text.empty()) << id << " in " << language;
      EXPECT_EQ(PlaceholdersOf(text), PlaceholdersOf(english)) << id << " in " << language;
      const bool may_match = id == kStrSizeMegabytes || id == kStrSizeKilobytes || id == kStrFetchBytesOf;
      if (language != kEnglish && !may_match) {
        EXPECT_NE(text, english) << id << " in " << language;
      }
    }
  }
}

TEST(FetchMessages, SizesAndAnswers) {
  test::ScopedEnvironmentVariable language{u"LC_ALL", u"en_US.UTF-8"};
  EXPECT_EQ(U8(SizeText(1)), "1 KB");
  EXPECT_EQ(U8(SizeText(1024 * 1024 - 1)), "1024 KB");
  EXPECT_EQ(U8(SizeText(1024 * 1024)), "1 MB");
  EXPECT_EQ(U8(SizeText(15567913)), "15 MB");
  for (const char* yes : {"y", "Y", " yes ", "YES"}) EXPECT_TRUE(IsYesAnswer(U16(yes))) << yes;
  for (const char* no : {"", "n", "no", "yess", "ja nein"}) EXPECT_FALSE(IsYesAnswer(U16(no))) << no;
}

TEST(FetchMessages, ApplicationNameIsTheProductOrTheExecutable) {
  LauncherSettings settings;
  LaunchContext context;
  context.executable_name = u"Tool.exe";
  EXPECT_EQ(U8(ApplicationName(context, settings)), "Tool");
  settings.product_name = u"My App";
  EXPECT_EQ(U8(ApplicationName(context, settings)), "My App");
}

}  // namespace
}  // namespace zev::test
