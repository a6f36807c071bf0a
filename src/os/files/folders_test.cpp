// The file-system helpers against real folders: natively on Linux, under Wine on Windows.
#include "os/files/folders.h"

#include <gtest/gtest.h>

#include "os/environment.h"
#include "os/error.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

using Components = std::vector<std::u16string>;

TEST(SplitPathComponents, Windows) {
  struct Case {
    std::u16string path;
    Components components;
  };
  const Case cases[] = {
      {u"C:\\a\\b\\f.txt", {u"C:", u"a", u"b", u"f.txt"}},
      {u"\\\\server\\share\\f.txt", {u"\\\\server", u"share", u"f.txt"}},
      {u"\\\\?\\C:\\a\\f.txt", {u"\\\\?\\C:", u"a", u"f.txt"}},
      {u"\\\\?\\UNC\\server\\share\\f", {u"\\\\?\\UNC", u"server", u"share", u"f"}},
      {u"f.txt", {u"f.txt"}},
      {u"logs\\sub\\out.log", {u"logs", u"sub", u"out.log"}},
      {u"\\a\\f.txt", {u"a", u"f.txt"}},  // the empty root of a path below the drive root
      {u"C:\\a\\", {u"C:", u"a"}},
      {u"C:", {u"C:"}},
      {u"\\\\server", {u"\\\\server"}},
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPathComponents(c.path, PathStyle::kWindows), c.components) << U8(c.path);
}

TEST(SplitPathComponents, Posix) {
  struct Case {
    std::u16string path;
    Components components;
  };
  const Case cases[] = {
      {u"/var/log/app/out.log", {u"/", u"var", u"log", u"app", u"out.log"}},
      {u"logs/sub/out.log", {u"logs", u"sub", u"out.log"}},
      {u"f.txt", {u"f.txt"}},
      {u"/", {u"/"}},
      {u"/a//b", {u"/", u"a", u"", u"b"}},
      {u"C:\\a\\f.txt", {u"C:\\a\\f.txt"}},  // a backslash is no separator on Linux
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPathComponents(c.path, PathStyle::kPosix), c.components) << U8(c.path);
}

TEST(ApplyLongPathRule, PrefixesAbsoluteWindowsPathsOf260AndMore) {
  const std::u16string p259 = u"C:\\" + std::u16string(256, u'a');
  const std::u16string p260 = p259 + u"b";
  const std::u16string unc = u"\\\\server\\share\\" + std::u16string(260, u'a');
  const std::u16string relative = std::u16string(300, u'r');
  if (kNativePathStyle == PathStyle::kWindows) {
    EXPECT_EQ(ApplyLongPathRule(p259), p259);
    EXPECT_EQ(ApplyLongPathRule(p260), u"\\\\?\\" + p260);
    EXPECT_EQ(ApplyLongPathRule(u"\\\\?\\" + p260), u"\\\\?\\" + p260);
    EXPECT_EQ(ApplyLongPathRule(unc), u"\\\\?\\UNC" + unc.substr(1));
    EXPECT_EQ(ApplyLongPathRule(relative), relative);
  } else {
    for (const std::u16string& path : {p259, p260, unc, relative}) EXPECT_EQ(ApplyLongPathRule(path), path);
  }
}

// Real folders: a temporary base and paths below it in this platform's form.
class FileSystemTest : public ::testing::Test {
 protected:
  std::u16string P(const fs::path& relative) const { return PathText((base_ / relative).make_preferred()); }
  static std::u16string Sep() { return std::u16string(1, os::kPathSeparator); }

  // A folder path of at least 300 characters below the base, made of 40-character names.
  std::u16string LongFolder(fs::path& relative) const {
    std::u16string path = PathText(base_.Path());
    for (int i = 0; path.size() < 300; ++i) {
      const std::string name = "long-folder-name-number-" + std::to_string(100000 + i) + "-0123456789";
      relative /= name;
      path += Sep() + U16(name);
    }
    return path;
  }

  TempDir base_;
};

TEST_F(FileSystemTest, CreatesTheMissingFoldersOfAFile) {
  fs::create_directory(base_ / "Logs");
  EXPECT_EQ(os::CreateParentDirectories(P("Logs/2024/app/out.log")), 0u);
  EXPECT_TRUE(fs::is_directory(base_ / "Logs" / "2024" / "app"));
  EXPECT_FALSE(fs::exists(base_ / "Logs" / "2024" / "app" / "out.log"));
  EXPECT_EQ(os::CreateParentDirectories(P("Logs/2024/app/again.log")), 0u) << "folders already there are no failure";
  WriteFile(base_ / "Logs" / "present.log", "x");
  EXPECT_EQ(os::CreateParentDirectories(P("Logs/present.log")), 0u);
}

TEST_F(FileSystemTest, CreatesAndFindsPathsOf300Characters) {
  fs::path relative;
  const std::u16string folder = LongFolder(relative);
  ASSERT_GE(folder.size(), 300u);
  const std::u16string file = folder + Sep() + u"out.log";
  EXPECT_EQ(os::CreateParentDirectories(file), 0u);
  os::FileFinder finder;
  EXPECT_TRUE(finder.FindFile(folder)) << "the long folder was not created or not found";
  EXPECT_TRUE(finder.Found());
  EXPECT_FALSE(finder.FindFile(file));
  EXPECT_FALSE(finder.Found());
  // 259 characters: found without the long form.
  std::u16string short_enough = PathText(base_.Path()) + Sep();
  short_enough += std::u16string(259 - short_enough.size(), u'f');
  fs::create_directory(fs::path(U8(short_enough)));
  EXPECT_TRUE(finder.FindFile(short_enough));
  EXPECT_EQ(finder.FoundName(), short_enough.substr(short_enough.rfind(os::kPathSeparator) + 1));
}

TEST_F(FileSystemTest, FileFinderFindsFilesAndPatterns) {
  WriteFile(base_ / "tool.ini", "x");
  os::FileFinder finder;
  EXPECT_TRUE(finder.FindFile(P("tool.ini")));
  EXPECT_EQ(finder.FoundName(), u"tool.ini");
  EXPECT_TRUE(finder.FindFile(P("*.ini")));
  EXPECT_EQ(finder.FoundName(), u"tool.ini");
  os::SetLastError(0);
  EXPECT_FALSE(finder.FindFile(P("missing.ini")));
  EXPECT_NE(os::LastError(), 0u);
  EXPECT_FALSE(finder.FindFile(P("missing/deeper.ini")));
  // Only '*' and '?' are wildcards: brackets and backslashes in a name are characters.
  WriteFile(base_ / "lib[1].jar", "x");
  EXPECT_TRUE(finder.FindFile(P("lib[1]*")));
  EXPECT_EQ(finder.FoundName(), u"lib[1].jar");
  EXPECT_FALSE(finder.FindFile(P("lib[0-9]*")));
}

TEST_F(FileSystemTest, ARelativePathNeverCreatesItsFirstFolder) {
  const auto previous = fs::current_path();
  ASSERT_TRUE(os::SetCurrentDirectory(PathText(base_.Path())));
  const std::u16string relative = u"logs" + Sep() + u"sub" + Sep() + u"out.log";
  EXPECT_NE(os::CreateParentDirectories(relative), 0u);
  EXPECT_FALSE(fs::exists(base_ / "logs"));
  fs::create_directory(base_ / "logs");
  EXPECT_EQ(os::CreateParentDirectories(relative), 0u);
  EXPECT_TRUE(fs::is_directory(base_ / "logs" / "sub"));
  fs::current_path(previous);
}

// A level that cannot be created: a name the platform refuses. Windows: a character a file
// name may not hold; Linux: a name longer than a file name may be.
std::u16string RefusedName() {
  return kNativePathStyle == PathStyle::kWindows ? u"bad<name" : std::u16string(300, u'n');
}

TEST_F(FileSystemTest, RemovesOnlyTheFolderThisCallCreatedWhenTheNextLevelFails) {
  fs::create_directory(base_ / "Logs");
  const std::u16string logs = P("Logs");
  const std::u16string made_here = logs + Sep() + u"new" + Sep() + RefusedName() + Sep() + u"x" + Sep() + u"out.log";
  EXPECT_NE(os::CreateParentDirectories(made_here), 0u);
  EXPECT_FALSE(fs::exists(base_ / "Logs" / "new")) << "the folder created by this call stays behind";
  EXPECT_TRUE(fs::is_directory(base_ / "Logs"));

  fs::create_directory(base_ / "Logs" / "kept");
  const std::u16string existing = logs + Sep() + u"kept" + Sep() + RefusedName() + Sep() + u"out.log";
  EXPECT_NE(os::CreateParentDirectories(existing), 0u);
  EXPECT_TRUE(fs::is_directory(base_ / "Logs" / "kept")) << "a folder this call did not create was removed";
}

// Windows: the server and share levels of a network path are never the first folder to
// create, and their failures are passed over. Wine resolves \\server\share through the
// prefix's dosdevices\unc folder, so a share made there is a network path for the test
// (Wine answers "already exists" for the share level, where Windows may refuse it).
TEST_F(FileSystemTest, NetworkPathToleratesTheServerAndShareLevels) {
  if (kNativePathStyle != PathStyle::kWindows) GTEST_SKIP() << "Windows paths only";
  const auto prefix = os::GetEnvironmentVariable(u"WINEPREFIX");
  if (!prefix) GTEST_SKIP() << "needs Wine's dosdevices folder to stand in for a server";
  const fs::path share = fs::path("Z:" + U8(*prefix)) / "dosdevices" / "unc" / "zevserver" / "share";
  fs::create_directories(share);
  struct RemoveServer {
    fs::path server;
    ~RemoveServer() { fs::remove_all(server); }
  } cleanup{share.parent_path()};
  EXPECT_EQ(os::CreateParentDirectories(u"\\\\zevserver\\share\\dir\\sub\\out.log"), 0u);
  EXPECT_TRUE(fs::is_directory(share / "dir" / "sub"));
  EXPECT_FALSE(fs::exists(share / "dir" / "sub" / "out.log"));
}

}  // namespace
}  // namespace zev::test
