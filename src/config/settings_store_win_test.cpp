// A file that another process holds open exclusively cannot be read: the stores treat it as
// a missing file, and ReadHeader reports the sharing violation.
#include <gtest/gtest.h>

#include "config/settings_store.h"
#include "os/handles_win.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(SettingsStoreWin, FileOpenedExclusivelyReadsAsEmpty) {
  TempDir folder;
  WriteFile(folder / "locked.ini", "[Java Runtime Environment]\r\nMain Class=com.example.Main\r\n");
  const std::u16string path = PathText(folder / "locked.ini");
  IniFileStore store(path);
  ASSERT_EQ(store.GetValue(u"Java Runtime Environment", u"Main Class"), u"com.example.Main");
  os::KernelHandle lock(::CreateFileW(os::W(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(lock.IsValid());
  EXPECT_EQ(store.GetValue(u"Java Runtime Environment", u"Main Class"), u"");
  EXPECT_TRUE(store.GetSectionNames().empty());
  uint32_t header = 0;
  EXPECT_EQ(store.ReadHeader(header), static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
}

}  // namespace
}  // namespace zev::test
