#include "options/class_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "os/environment.h"
#include "support/test_support.h"
#include "util/path.h"
#include "util/split_string.h"

namespace zev {
namespace {

using test::PathText;
using test::U16;
using test::U8;

constexpr char16_t kSeparator = SeparatorOf(kNativePathStyle);
constexpr char16_t kList = ListSeparatorOf(kNativePathStyle);

// Relative entries as a user writes them: Windows "\lib\*.jar", Linux "lib/*.jar".
std::u16string Relative(std::string_view entry) {
  std::u16string text = U16(entry);
  std::replace(text.begin(), text.end(), u'/', kSeparator);
  return kNativePathStyle == PathStyle::kWindows ? kSeparator + text : text;
}

// A launcher folder App below a temporary root, with lib\a.jar, lib\b.jar, app.jar, a
// classes folder and, beside App, a folder Other with c.jar.
class ClassPathTest : public ::testing::Test {
 protected:
  ClassPathTest() {
    for (const char* file : {"App/lib/a.jar", "App/lib/b.jar", "App/app.jar", "Other/c.jar"}) {
      test::WriteFile(root_ / file, "jar");
    }
    std::filesystem::create_directories(root_ / "App" / "classes");
  }

  std::u16string Assemble(std::string_view class_path, std::string_view embedded_jar = "") {
    test::WriteFile(root_ / "app.ini", "[Class Path]\nClass Path=" + std::string(class_path) +
                                           "\n[Application]\nEmbedded Jar=" + std::string(embedded_jar) + "\n");
    return AssembleClassPath(PathText(root_ / "app.ini"), Executable());
  }

  std::u16string In(const std::string& relative) const { return PathText((root_ / relative).make_preferred()); }
  std::u16string Executable() const { return In("App/run.exe"); }
  std::u16string List(std::initializer_list<std::u16string> entries) const {
    std::u16string text;
    for (const auto& entry : entries) text += entry + kList;
    return text;
  }
  // The pieces of a class path, sorted: the Windows search returns names in the order of
  // the file system, which the launcher keeps.
  static std::vector<std::u16string> Sorted(const std::u16string& class_path) {
    std::vector<std::u16string> pieces = SplitString(class_path, std::u16string(1, kList));
    std::sort(pieces.begin(), pieces.end());
    return pieces;
  }

  test::TempDir root_;
};

TEST_F(ClassPathTest, PatternAddsEveryMatchWithItsFolder) {
  const std::u16string class_path = Assemble(U8(Relative("lib/*.jar")));
  EXPECT_EQ(Sorted(class_path), (std::vector<std::u16string>{In("App/lib/a.jar"), In("App/lib/b.jar")}));
  EXPECT_EQ(class_path.back(), kList);
  if (kNativePathStyle == PathStyle::kPosix) {
    EXPECT_EQ(class_path, List({In("App/lib/a.jar"), In("App/lib/b.jar")}));
  }
}

TEST_F(ClassPathTest, RelativeEntriesAreAddedOnlyWhenTheyExist) {
  EXPECT_EQ(Assemble(U8(Relative("app.jar"))), List({In("App/app.jar")}));
  EXPECT_EQ(Assemble(U8(Relative("missing.jar"))), u"");
  EXPECT_EQ(Assemble(U8(Relative("classes"))), List({In("App/classes")}));
  EXPECT_EQ(Assemble(U8(Relative("classes/"))), u"");  // a folder written with its separator matches nothing
  EXPECT_EQ(Assemble(U8(Relative("missing/*.jar"))), u"");
  EXPECT_EQ(Assemble(U8(Relative("%ZEV_NO_SUCH_VARIABLE%/a.jar"))), u"");
}

TEST_F(ClassPathTest, EmptyEntryAddsTheLauncherFolderAndAFinalSemicolonNothing) {
  EXPECT_EQ(Assemble(U8(Relative("app.jar")) + ";;"), List({In("App/app.jar"), In("App")}));
  EXPECT_EQ(Assemble(U8(Relative("app.jar")) + ";"), List({In("App/app.jar")}));
}

TEST_F(ClassPathTest, DuplicatesAreKept) {
  const std::string jar = U8(Relative("app.jar"));
  EXPECT_EQ(Assemble(jar + ";" + jar), List({In("App/app.jar"), In("App/app.jar")}));
}

TEST_F(ClassPathTest, AbsoluteEntriesAreKeptUncheckedUnlessTheyHoldAStar) {
  const std::string missing = U8(In("Other/x.jar"));
  EXPECT_EQ(Assemble(missing), List({In("Other/x.jar")}));
  EXPECT_EQ(Assemble(U8(In("Other/*.jar"))), List({In("Other/c.jar")}));
  EXPECT_EQ(Assemble(U8(In("Other/?.jar"))), List({In("Other/?.jar")}));  // '?' alone: taken as written
  EXPECT_EQ(Sorted(Assemble(U8(Relative("lib/?.jar")))),
            (std::vector<std::u16string>{In("App/lib/a.jar"), In("App/lib/b.jar")}));
}

TEST_F(ClassPathTest, StarPatternAlsoMatchesTheDotFolders) {
  const std::u16string folder = In("App/lib") + kSeparator;
  EXPECT_EQ(Sorted(Assemble(U8(Relative("lib/*")))),
            (std::vector<std::u16string>{folder + u".", folder + u"..", folder + u"a.jar", folder + u"b.jar"}));
}

TEST_F(ClassPathTest, EntriesAreExpandedFirst) {
  ASSERT_TRUE(os::SetEnvironmentVariable(u"ZEV_TEST_CP_HOME", In("Java")));
  EXPECT_EQ(Assemble("%ZEV_TEST_CP_HOME%" + U8(std::u16string(1, kSeparator)) + "tools.jar"),
            List({In("Java/tools.jar")}));
  ASSERT_TRUE(os::SetEnvironmentVariable(u"ZEV_TEST_CP_LIB", u"lib"));
  EXPECT_EQ(Sorted(Assemble(U8(Relative("%ZEV_TEST_CP_LIB%/a.jar")))),
            (std::vector<std::u16string>{In("App/lib/a.jar")}));
}

TEST_F(ClassPathTest, EmbeddedJarPutsTheExecutableFirst) {
  EXPECT_EQ(Assemble(U8(Relative("app.jar")), "yes"), List({Executable(), In("App/app.jar")}));
  EXPECT_EQ(Assemble("", "YES"), List({Executable()}));
  EXPECT_EQ(Assemble("", "no"), u"");
  EXPECT_EQ(Assemble("", "1"), u"");
}

// Ten thousand matches of one pattern, all taken. Under Wine the folder is made by the
// build, since Wine creates files in a large folder slowly.
TEST_F(ClassPathTest, PatternOverTenThousandFiles) {
#ifdef ZEV_TEST_MANY_FILES
  const std::string pattern = U8(PathText(std::filesystem::path(ZEV_TEST_MANY_FILES "/*.jar").make_preferred()));
#else
  const auto folder = root_ / "App" / "many";
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 10000; ++i) std::ofstream(folder / (std::to_string(i) + ".jar"));
  const std::string pattern = U8(Relative("many/*.jar"));
#endif
  const std::u16string class_path = Assemble(pattern);
  EXPECT_EQ(std::count(class_path.begin(), class_path.end(), kList), 10000);
  EXPECT_NE(class_path.find(u"9999.jar"), std::u16string::npos);
}

TEST(ClassPathEntry, AbsoluteOnBothTargets) {
  for (const char16_t* entry : {u"C:\\lib\\a.jar", u"C:a.jar", u"\\\\server\\share\\a.jar", u"c:"}) {
    EXPECT_TRUE(IsAbsoluteClassPathEntry(entry, PathStyle::kWindows)) << U8(entry);
  }
  for (const char16_t* entry : {u"\\lib\\a.jar", u"lib\\a.jar", u"C", u"", u"\\", u"/opt/a.jar"}) {
    EXPECT_FALSE(IsAbsoluteClassPathEntry(entry, PathStyle::kWindows)) << U8(entry);
  }
  EXPECT_TRUE(IsAbsoluteClassPathEntry(u"/opt/a.jar", PathStyle::kPosix));
  EXPECT_FALSE(IsAbsoluteClassPathEntry(u"lib/a.jar", PathStyle::kPosix));
  EXPECT_FALSE(IsAbsoluteClassPathEntry(u"C:\\a.jar", PathStyle::kPosix));
}

TEST(ClassPathEntry, PatternsOnBothTargets) {
  EXPECT_EQ(ClassPathPattern(u"\\lib\\*.jar", u"C:\\App", PathStyle::kWindows), u"C:\\App\\lib\\*.jar");
  EXPECT_EQ(ClassPathPattern(u"lib\\a.jar", u"C:\\App", PathStyle::kWindows), u"C:\\Applib\\a.jar");
  EXPECT_EQ(ClassPathPattern(u"", u"C:\\App", PathStyle::kWindows), u"C:\\App");
  EXPECT_EQ(ClassPathPattern(u"C:\\Other\\*.jar", u"C:\\App", PathStyle::kWindows), u"C:\\Other\\*.jar");
  EXPECT_EQ(ClassPathPattern(u"lib/*.jar", u"/opt/app", PathStyle::kPosix), u"/opt/app/lib/*.jar");
  EXPECT_EQ(ClassPathPattern(u"", u"/opt/app", PathStyle::kPosix), u"/opt/app");
  EXPECT_EQ(ClassPathPattern(u"/other/*.jar", u"/opt/app", PathStyle::kPosix), u"/other/*.jar");
}

}  // namespace
}  // namespace zev
