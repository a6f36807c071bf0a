#include "text/messages.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(FormatTemplate, FillsPlaceholdersInOrder) {
  struct Case {
    std::u16string text;
    std::vector<FormatArgument> arguments;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"Windows exception: %s (errno = %d).\n",
       {u"failed to get the module path", 5},
       u"Windows exception: failed to get the module path (errno = 5).\n"},
      {u"%d", {-2147483647 - 1}, u"-2147483648"},
      {u"%s and %s", {u"a", u""}, u"a and "},
      {u"100% sure %x %", {}, u"100% sure %x %"},
      {u"missing %s and %d", {}, u"missing  and "},
      {u"%s%s%d", {u"x", u"y", 7}, u"xy7"},
  };
  for (const Case& c : cases) {
    std::u16string result;
    switch (c.arguments.size()) {
      case 0: result = FormatTemplate(c.text, {}); break;
      case 1: result = FormatTemplate(c.text, {c.arguments[0]}); break;
      case 2: result = FormatTemplate(c.text, {c.arguments[0], c.arguments[1]}); break;
      default: result = FormatTemplate(c.text, {c.arguments[0], c.arguments[1], c.arguments[2]}); break;
    }
    EXPECT_EQ(result, c.expected) << U8(c.text);
  }
}

TEST(FormatTemplate, CompositeMessages) {
  EXPECT_EQ(FormatTemplate(LoadTextIn(kStrWindowsException, kEnglish), {LoadTextIn(kStrNoModulePath, kEnglish), 5}),
            u"Windows exception: failed to get the module path (errno = 5).\n");
  EXPECT_EQ(FormatTemplate(LoadTextIn(kStrJniException, kEnglish),
                           {LoadTextIn(kStrVmNotCreated, kEnglish), LoadTextIn(kStrReasonMemory, kEnglish)}),
            u"JNI exception: failed to create the Java VM\nReason: not enough memory.\n");
}

TEST(StringTable, EveryLanguageHasEveryTextWithTheSamePlaceholders) {
  size_t english_ids = 0;
  for (uint16_t id = 200; id <= 232; ++id) {
    const std::u16string english = LoadTextIn(id, kEnglish);
    if (english.empty()) continue;
    ++english_ids;
    for (uint16_t language : kLanguages) {
      const std::u16string text = LoadTextIn(id, language);
      EXPECT_FALSE(text.empty()) << "id " << id << " missing in language " << language;
      EXPECT_EQ(PlaceholdersOf(text), PlaceholdersOf(english)) << "id " << id << " in language " << language;
      EXPECT_EQ(text.ends_with(u"\n"), english.ends_with(u"\n")) << "id " << id << " in language " << language;
    }
  }
  EXPECT_EQ(english_ids, 26u);
  EXPECT_TRUE(LoadTextIn(201, kEnglish).empty());
  EXPECT_TRUE(LoadTextIn(kStrNoMainClass, 1041).empty()) << "no Japanese table";
}

TEST(StringTable, TranslationsAreRealTranslations) {
  EXPECT_EQ(LoadTextIn(kStrMaximumVersion, 1031), U16("höchstens Version %s"));
  EXPECT_EQ(LoadTextIn(kStrNoMainClass, 1031), U16("Die Hauptklasse wurde in der INI-Datei nicht angegeben."));
  for (uint16_t language : kLanguages) {
    if (language == kEnglish) continue;
    int same_as_english = 0;
    for (uint16_t id = 202; id <= 232; ++id) {
      const std::u16string text = LoadTextIn(id, language);
      if (!text.empty() && text == LoadTextIn(id, kEnglish)) ++same_as_english;
    }
    EXPECT_LE(same_as_english, 1) << "language " << language << " copies English texts";
  }
}

TEST(StringTable, TableLanguageFor) {
  struct Case {
    uint16_t language, table;
  };
  const Case cases[] = {
      {1031, 1031},
      {0x0C07, 1031} /* German (Austria) */,
      {0x0809, 1033} /* English (UK) */,
      {0x0814, 1044} /* Norwegian (Nynorsk) */,
      {0x081D, 1053} /* Swedish (Finland) */,
      {0x080C, 1036} /* French (Belgium) */,
      {0x0813, 1043} /* Dutch (Belgium) */,
      {1030, 1030},
      {1035, 1035},
      {1041, 1033} /* Japanese */,
      {0, 1033},
      {0x0416, 1033} /* Portuguese */,
  };
  for (const Case& c : cases) EXPECT_EQ(TableLanguageFor(c.language), c.table) << c.language;
}

TEST(StringTable, LoadTextFallsBackToEnglishAndKnowsNoOtherIds) {
  EXPECT_FALSE(LoadText(kStrNoMainClass).empty());
  EXPECT_TRUE(LoadText(9999).empty());
  EXPECT_TRUE(LoadText(204).empty());
}

}  // namespace
}  // namespace zev::test
