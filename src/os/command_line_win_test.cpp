// The Windows quoting rule against the system's own command-line reader: every word the
// launcher and the inspector quote comes back whole from what every program's C runtime reads.
#include "os/win32.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include "support/test_support.h"
#include "util/command_quoting.h"

namespace zev {
namespace {

using test::U8;

const std::vector<std::u16string> kAwkwardWords = {
    u"plain",
    u"",
    u"two words",
    u"tab\there",
    u"quote\"inside",
    u"trailing\\",
    u"back\\\\slashes\\\\\"quote",
    u"C:\\Program Files\\App\\",
    u"it's",
    u"$HOME",
    u"*.jar",
    u"a;b",
    u"\u00e4\u4f8b",
    u"-Dx=\"y z\"",
};

// What every Windows program's C runtime reads back, through the system's own reader.
TEST(CommandQuoting, CommandLineToArgvReadsBackEveryWord) {
  std::vector<std::u16string> words{u"C:\\App\\run.exe"};
  words.insert(words.end(), kAwkwardWords.begin(), kAwkwardWords.end());
  const std::u16string line = JoinWindowsCommandLine(words);
  int count = 0;
  wchar_t** read = ::CommandLineToArgvW(os::W(line), &count);
  ASSERT_NE(read, nullptr);
  std::vector<std::u16string> back;
  for (int i = 0; i < count; ++i) back.push_back(os::FromW(read[i]));
  ::LocalFree(read);
  EXPECT_EQ(back, words) << U8(line);
}

}  // namespace
}  // namespace zev
