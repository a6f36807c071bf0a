#include "util/utf.h"

#include <gtest/gtest.h>

#include <random>

namespace zev {
namespace {

TEST(Utf8ToUtf16, WellFormedTextAndBytesThatAreNot) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {.bytes = "plain", .text = u"plain"},
      {.bytes = "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80", .text = u"caf\u00E9 \u2713 \U0001F600"},
      {.bytes = "Caf\xE9", .text = u"Caf\xDCE9"},                          // Latin-1
      {.bytes = "\xFF\x80", .text = u"\xDCFF\xDC80"},                      // never a lead, a lone continuation
      {.bytes = "\xC0\x80", .text = u"\xDCC0\xDC80"},                      // overlong (the JVM's U+0000)
      {.bytes = "\xE0\x80\xAF", .text = u"\xDCE0\xDC80\xDCAF"},            // overlong '/'
      {.bytes = "\xED\xA0\x80", .text = u"\xDCED\xDCA0\xDC80"},            // an encoded surrogate
      {.bytes = "\xF4\x90\x80\x80", .text = u"\xDCF4\xDC90\xDC80\xDC80"},  // beyond U+10FFFF
      {.bytes = "a\xE2\x9C", .text = u"a\xDCE2\xDC9C"},                    // cut short by the end
      {.bytes = "\xE2\x9Cx", .text = u"\xDCE2\xDC9Cx"},                    // cut short by another character
      {.bytes = std::string("a\0b", 3), .text = std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Utf16ToUtf8(c.text), c.bytes) << testing::PrintToString(c.bytes);
  }
}

// Any bytes at all come back as they were: every one- and two-byte string, and random
// longer ones.
TEST(Utf8ToUtf16, EveryByteStringRoundTrips) {
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes.push_back(static_cast<char>(second));
      ASSERT_EQ(Utf16ToUtf8(Utf8ToUtf16(bytes)), bytes) << testing::PrintToString(bytes);
    }
  }
  std::mt19937 random(20240305);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 12, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 4 == 0 ? 0xE0 + random() % 32 : random() % 256);
    ASSERT_EQ(Utf16ToUtf8(Utf8ToUtf16(bytes)), bytes) << testing::PrintToString(bytes);
  }
}

TEST(Utf16ToUtf8, LoneSurrogatesThatStandForNoByteBecomeTheReplacement) {
  EXPECT_EQ(Utf16ToUtf8(u"\xD800"), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(u"a\xDC41z"), "a\xEF\xBF\xBDz");        // below the bytes' range
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");  // a pair is one character
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDCE9"), "\xF0\x9F\x93\xA9");  // even when its low half is in the bytes' range
}

TEST(ModifiedUtf8ToUtf16, TheJvmsForms) {
  EXPECT_EQ(ModifiedUtf8ToUtf16("\xC0\x80"), std::u16string(1, u'\0'));
  EXPECT_EQ(ModifiedUtf8ToUtf16("\xED\xA0\xBD\xED\xB8\x80"), u"\xD83D\xDE00");
  EXPECT_EQ(ModifiedUtf8ToUtf16("caf\xC3\xA9"), u"caf\u00E9");
  EXPECT_EQ(ModifiedUtf8ToUtf16("\xFF"), u"\xFFFD");
}

TEST(Utf16ToModifiedUtf8, TheJvmsFormsAndBackAgain) {
  EXPECT_EQ(Utf16ToModifiedUtf8(std::u16string(1, u'\0')), "\xC0\x80");
  EXPECT_EQ(Utf16ToModifiedUtf8(u"\xD83D\xDE00"), "\xED\xA0\xBD\xED\xB8\x80");
  EXPECT_EQ(Utf16ToModifiedUtf8(u"stop\u00E9\u20AC"), "stop\xC3\xA9\xE2\x82\xAC");
  const std::u16string mixed = u"a\u07FF\u0800\uFFFF\xDC80";
  EXPECT_EQ(ModifiedUtf8ToUtf16(Utf16ToModifiedUtf8(mixed)), mixed);
}

TEST(HoldsUndecodableBytes, OnlyLoneSurrogatesThatStandForBytes) {
  EXPECT_FALSE(HoldsUndecodableBytes(u"caf\u00E9 \U0001F4E9"));
  EXPECT_TRUE(HoldsUndecodableBytes(Utf8ToUtf16("/opt/caf\xE9/lib/app.jar")));
  EXPECT_FALSE(HoldsUndecodableBytes(u"\xDC41"));
}

}  // namespace
}  // namespace zev
