// A file without read permission reads as missing; a write into it fails and leaves it alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/settings_store.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(SettingsStorePosix, UnreadableFileReadsAsEmptyAndIsNotOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file; the end-to-end suite checks this as another user";
  TempDir folder;
  const std::string content = "[Java Runtime Environment]\nMain Class=com.example.Main\n";
  WriteFile(folder / "locked.ini", content);
  ASSERT_EQ(::chmod((folder / "locked.ini").c_str(), 0200), 0);  // writable, not readable
  IniFileStore store(PathText(folder / "locked.ini"));
  EXPECT_EQ(store.GetValue(u"Java Runtime Environment", u"Main Class"), u"");
  EXPECT_TRUE(store.GetSectionNames().empty());
  uint32_t header = 0;
  EXPECT_NE(store.ReadHeader(header), 0u);
  EXPECT_FALSE(store.SetValue(u"Java Runtime Environment", u"JRE Path", u"/x/"));
  ::chmod((folder / "locked.ini").c_str(), 0600);
  EXPECT_EQ(ReadFile(folder / "locked.ini"), content);
}

}  // namespace
}  // namespace zev::test
