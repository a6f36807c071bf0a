// Reading regular files: the bytes up to a limit, and the reasons there are none.
#include "os/files/file_system.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(ReadRegularFile, ReadsUpToTheLimit) {
  TempDir folder;
  std::string content;
  while (content.size() < 300000) content += "a line of a file that takes more than one read\n";
  WriteFile(folder / "file", content);
  struct Case {
    size_t limit;
    size_t expected;
  };
  for (const Case c :
       {Case{SIZE_MAX, content.size()}, Case{content.size(), content.size()}, Case{4096, 4096}, Case{0, 0}}) {
    const os::FileContent read = os::ReadRegularFile(PathText(folder / "file"), c.limit);
    EXPECT_TRUE(read.Ok()) << c.limit;
    EXPECT_EQ(read.bytes, content.substr(0, c.expected)) << c.limit;
  }
  WriteFile(folder / "empty", "");
  const os::FileContent empty = os::ReadRegularFile(PathText(folder / "empty"));
  EXPECT_TRUE(empty.Ok());
  EXPECT_EQ(empty.bytes, "");
}

TEST(ReadRegularFile, AMissingFileAndAFolderFailWithTheSystemsReason) {
  TempDir folder;
  for (const fs::path& path : {folder / "missing", folder.Path()}) {
    const os::FileContent read = os::ReadRegularFile(PathText(path));
    EXPECT_FALSE(read.Ok()) << path;
    EXPECT_NE(read.error, 0u) << path;
    EXPECT_EQ(os::ReadFileStart(PathText(path), 100), std::nullopt) << path;
  }
}

}  // namespace
}  // namespace zev::test
