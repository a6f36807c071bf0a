#include "util/java_version.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

using Parts = std::array<int32_t, 4>;

TEST(JavaVersion, Parse) {
  struct Case {
    std::u16string text;
    int32_t fill;
    bool ok;
    Parts parts;
  };
  const Case cases[] = {
      {u"1.8.0_45", 0, true, {1, 8, 0, 45}},
      {u"jre1.6.0", 0, true, {1, 6, 0, 0}},
      {u"11.0.2", 65535, true, {11, 0, 2, 65535}},
      {u"1.2.3.4.5", 0, true, {1, 2, 3, 4}},
      {u"17", 65535, true, {17, 65535, 65535, 65535}},
      {u"  v9 -- build 181 / x", 0, true, {9, 181, 0, 0}},
      {u"007.010", 0, true, {7, 10, 0, 0}},
      {u"2147483647", 0, true, {2147483647, 0, 0, 0}},
      {u"1.2147483647.3", 0, true, {1, 2147483647, 3, 0}},
      {u"2147483648", 0, false, {0, 0, 0, 0}},
      {u"1.8.99999999999999999999", 65535, false, {0, 0, 0, 0}},
      {u"", 65535, false, {0, 0, 0, 0}},
      {u"abc", 65535, false, {0, 0, 0, 0}},
      {u".", 0, false, {0, 0, 0, 0}},
      {u"\u0661.\u0662", 0, false, {0, 0, 0, 0}},  // Arabic-Indic digits are not decimal digits here
  };
  for (const Case& c : cases) {
    JavaVersion v{{9, 9, 9, 9}};
    EXPECT_EQ(JavaVersion::Parse(c.text, c.fill, v), c.ok) << U8(c.text);
    EXPECT_EQ(v.parts, c.parts) << U8(c.text);
  }
}

TEST(JavaVersion, LimitFromText) {
  EXPECT_EQ(JavaVersion::LimitFromText(u"any", 0).parts, (Parts{0, 0, 0, 0}));
  EXPECT_EQ(JavaVersion::LimitFromText(u"any", 65535).parts, (Parts{65535, 65535, 65535, 65535}));
  EXPECT_EQ(JavaVersion::LimitFromText(u"ANY", 65535).parts, (Parts{0, 0, 0, 0}));
  EXPECT_EQ(JavaVersion::LimitFromText(u"", 65535).parts, (Parts{0, 0, 0, 0}));
  EXPECT_EQ(JavaVersion::LimitFromText(u"1", 65535).parts, (Parts{1, 65535, 65535, 65535}));
}

TEST(JavaVersion, Format) {
  struct Case {
    Parts parts;
    std::u16string text;
  };
  const Case cases[] = {
      {{1, 8, 0, 0}, u"1.8"},         {{9, 0, 0, 0}, u"9.0"},
      {{1, 8, 0, 202}, u"1.8.0.202"}, {{1, 65535, 65535, 65535}, u"1.65535"},
      {{0, 0, 0, 0}, u"0.0.0.0"},     {{65535, 65535, 65535, 65535}, u"0.0.0.0"},
      {{1, 0, 0, 5}, u"1.0.0.5"},     {{11, 0, 2, 65535}, u"11.0.2"},
      {{0, 0, 0, 1}, u"0.0.0.1"},     {{65535, 65535, 3, 0}, u"65535.65535.3"},
      {{-1, 0, 0, 0}, u"-1.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(JavaVersion{c.parts}.Format(), c.text);
}

TEST(JavaVersion, Compare) {
  struct Case {
    Parts a, b;
    int order;
  };
  const Case cases[] = {
      {{1, 10, 0, 0}, {1, 9, 0, 0}, 1},  // numeric, not textual
      {{1, 8, 0, 0}, {1, 8, 0, 0}, 0},  {{1, 8, 0, 45}, {1, 8, 1, 0}, -1}, {{11, 0, 0, 0}, {1, 8, 0, 202}, 1},
      {{0, 0, 0, 1}, {0, 0, 0, 0}, 1},  {{-1, 0, 0, 0}, {0, 0, 0, 0}, -1},  // signed parts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JavaVersion::Compare({c.a}, {c.b}), c.order);
    EXPECT_EQ(JavaVersion::Compare({c.b}, {c.a}), -c.order);
  }
}

TEST(JavaVersion, MatchesPreference) {
  struct Case {
    Parts preferred, candidate;
    bool matches;
  };
  const Case cases[] = {
      {{1, 8, 0, 0}, {1, 8, 0, 202}, true},    {{1, 8, 0, 0}, {1, 8, 1, 0}, true},
      {{1, 8, 0, 0}, {1, 7, 0, 0}, false},     {{1, 8, 0, 202}, {1, 8, 0, 202}, true},
      {{1, 8, 0, 202}, {1, 8, 0, 201}, false}, {{0, 0, 0, 0}, {17, 0, 2, 8}, true},
      {{1, 0, 3, 0}, {1, 0, 3, 9}, true},      {{1, 0, 3, 0}, {1, 1, 3, 0}, false},  // a middle zero counts
      {{11, 0, 0, 0}, {1, 1, 0, 0}, false},    {{11, 0, 0, 0}, {11, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JavaVersion::MatchesPreference({c.preferred}, {c.candidate}), c.matches)
        << U8(JavaVersion{c.preferred}.Format()) << " / " << U8(JavaVersion{c.candidate}.Format());
  }
}

TEST(JavaVersion, OpenBound) {
  EXPECT_TRUE(JavaVersion({{0, 0, 0, 0}}).IsOpenBound());
  EXPECT_TRUE(JavaVersion({{65535, 65535, 65535, 65535}}).IsOpenBound());
  EXPECT_FALSE(JavaVersion({{65535, 0, 0, 0}}).IsOpenBound());
  EXPECT_FALSE(JavaVersion({{1, 65535, 65535, 65535}}).IsOpenBound());
  EXPECT_FALSE(JavaVersion({{7, 7, 7, 7}}).IsOpenBound());
}

// The feature release in the version texts of a runtime: its release file and its java.version.
TEST(JavaVersion, FeatureVersionOfRuntimeTexts) {
  const std::pair<std::u16string_view, int32_t> cases[] = {
      {u"17.0.9", 17}, {u"25", 25}, {u"1.8", 8}, {u"1.8.0_402", 8}, {u"9", 9}, {u"", 0}, {u"ea", 0},
  };
  for (const auto& [text, feature] : cases) EXPECT_EQ(FeatureVersionOf(text), feature) << U8(text);
}

}  // namespace
}  // namespace zev::test
