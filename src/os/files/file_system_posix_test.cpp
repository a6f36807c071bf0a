// The Linux directory search: matches in name order, each with what it is, whether the
// folder listing said so or the entry (a link) had to be looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "os/files/file_replace.h"
#include "os/files/file_system.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

struct Found {
  std::string name;
  bool directory = false;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Search(const fs::path& pattern) {
  std::vector<Found> found;
  os::DirectorySearch search;
  if (!search.First(PathText(pattern))) return found;
  do {
    found.push_back({.name = U8(search.Name()), .directory = search.IsDirectory()});
  } while (search.Next());
  return found;
}

TEST(DirectorySearchPosix, MatchesInNameOrderWithLinksTakenAsTheirTargets) {
  TempDir folder;
  WriteFile(folder / "b.jar", "");
  WriteFile(folder / "\xC3\xA9t\xC3\xA9.jar", "");  // sorts after ASCII names, by its bytes
  fs::create_directory(folder / "a.jar");
  ASSERT_EQ(::symlink("a.jar", (folder / "c.jar").c_str()), 0);  // a link to a folder
  ASSERT_EQ(::symlink("b.jar", (folder / "d.jar").c_str()), 0);  // a link to a file
  ASSERT_EQ(::symlink("missing", (folder / "e.jar").c_str()), 0);
  WriteFile(folder / "f.txt", "");
  EXPECT_EQ(Search(folder / "*.jar"), (std::vector<Found>{{.name = "a.jar", .directory = true},
                                                          {.name = "b.jar"},
                                                          {.name = "c.jar", .directory = true},
                                                          {.name = "d.jar"},
                                                          {.name = "e.jar"},
                                                          {.name = "\xC3\xA9t\xC3\xA9.jar"}}));
  EXPECT_EQ(Search(folder / "c.jar"), (std::vector<Found>{{.name = "c.jar", .directory = true}}));
  EXPECT_EQ(Search(folder / "?.txt"), (std::vector<Found>{{.name = "f.txt"}}));
  EXPECT_TRUE(Search(folder / "*.none").empty());
}

// Name order is the order of the names' bytes, also for names that share their first
// sixteen bytes, are shorter than eight or hold bytes above 0x7F.
TEST(DirectorySearchPosix, NameOrderIsByteOrder) {
  const std::vector<std::string> names = {"library00010.jar",
                                          "library00009.jar",
                                          "library000100.jar",
                                          "abcdefghijklmnopq1",
                                          "abcdefghijklmnopq",
                                          "abcdefghijklmnop",
                                          "abcdefghijklmnoq",
                                          "abcdefgh",
                                          "abcdefg",
                                          "a",
                                          "A",
                                          "Z",
                                          "\xC3\xA9t\xC3\xA9",
                                          "\x7F",
                                          "library00010.jas"};
  TempDir folder;
  for (const std::string& name : names) WriteFile(folder / name, "");
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> found;
  for (const Found& match : Search(folder / "*")) {
    if (match.name != "." && match.name != "..") found.push_back(match.name);
  }
  EXPECT_EQ(found, expected);
}

// A FIFO without a writer is refused at once, never waited on; a device is never read.
TEST(ReadRegularFilePosix, RefusesFifosAndDevicesWithoutWaiting) {
  TempDir folder;
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  for (const fs::path& path : {folder / "fifo", fs::path("/dev/zero")}) {
    const os::FileContent read = os::ReadRegularFile(PathText(path));
    EXPECT_TRUE(read.not_regular) << path;
    EXPECT_FALSE(read.Ok()) << path;
  }
}

// The replacement keeps the file's permissions, and a link stays a link: the file it leads
// to gets the content.
TEST(FileReplacePosix, KeepsPermissionsAndLinks) {
  TempDir folder;
  const fs::path file = folder / "tool";
  WriteFile(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0750), 0);
  fs::create_symlink("tool", folder / "link");
  ASSERT_EQ(os::ReplaceFileContent(PathText(folder / "link"), "new"), 0u);
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(ReadFile(file), "new");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
}

}  // namespace
}  // namespace zev::test
