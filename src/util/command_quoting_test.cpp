// Quoting command-line words: the forms each rule gives (the Windows rule is read back by the
// system itself in os/command_line_win_test.cpp).
#include "util/command_quoting.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(CommandQuoting, WindowsWordsNeedingNoQuotesStayAsTheyAre) {
  EXPECT_EQ(QuoteWindowsArgument(u"C:\\App\\run.exe"), u"C:\\App\\run.exe");
  EXPECT_EQ(QuoteWindowsArgument(u""), u"\"\"");
  EXPECT_EQ(QuoteWindowsArgument(u"a b\\"), u"\"a b\\\\\"");
  EXPECT_EQ(QuoteWindowsArgument(u"a\"b"), u"\"a\\\"b\"");
}

TEST(CommandQuoting, PosixWords) {
  EXPECT_EQ(QuotePosixWord(u"/usr/lib/jvm/java-17/bin/java"), u"/usr/lib/jvm/java-17/bin/java");
  EXPECT_EQ(QuotePosixWord(u"it's"), u"'it'\\''s'");
  EXPECT_EQ(QuotePosixWord(u""), u"''");
  EXPECT_EQ(QuotePosixWord(u"$HOME"), u"'$HOME'");
}

}  // namespace
}  // namespace zev
