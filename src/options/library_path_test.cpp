#include "options/library_path.h"

#include <gtest/gtest.h>

#include "os/environment.h"
#include "support/test_support.h"

namespace zev {
namespace {

constexpr PathStyle kWindows = PathStyle::kWindows;
constexpr PathStyle kPosix = PathStyle::kPosix;

// The example runtime of both targets: C:\Java\jre with its server library, and its Linux
// counterpart /java/jre.
const RuntimeFolders kWindowsJre = RuntimeFoldersOf(u"C:\\Java\\jre\\bin\\server\\jvm.dll", kWindows);
const RuntimeFolders kPosixJre = RuntimeFoldersOf(u"/java/jre/lib/server/libjvm.so", kPosix);

TEST(RuntimeFolders, HomeBinAndLibOnBothTargets) {
  EXPECT_EQ(kWindowsJre.home, u"C:\\Java\\jre");
  EXPECT_EQ(kWindowsJre.bin, u"C:\\Java\\jre\\bin");
  EXPECT_EQ(kWindowsJre.lib, u"C:\\Java\\jre\\lib");
  EXPECT_EQ(RuntimeFoldersOf(u"C:\\Jdk\\jre\\bin\\server\\jvm.dll", kWindows).home, u"C:\\Jdk\\jre");
  EXPECT_EQ(kPosixJre.home, u"/java/jre");
  EXPECT_EQ(kPosixJre.bin, u"/java/jre/bin");
  EXPECT_EQ(kPosixJre.lib, u"/java/jre/lib");
  // Cutting a path that has run out of separators leaves it as it is.
  const RuntimeFolders bare = RuntimeFoldersOf(u"server\\jvm.dll", kWindows);
  EXPECT_EQ(bare.home, u"server");
  EXPECT_EQ(bare.bin, u"server");
  EXPECT_EQ(bare.lib, u"lib");
}

TEST(NativeLibraryPath, ExampleOfBothTargets) {
  const std::u16string path = u"C:\\Windows\\system32;C:\\Windows";
  EXPECT_EQ(NativeLibraryPath(u"C:\\Natives", u"C:\\App\\", path, kWindowsJre, kWindows),
            u"C:\\Natives;C:\\App\\;.;C:\\Windows\\system32;C:\\Windows;C:\\Java\\jre\\lib");
  EXPECT_EQ(NativeLibraryPath(u"C:\\Natives;", u"C:\\App\\", path, kWindowsJre, kWindows),
            u"C:\\Natives;C:\\App\\;.;C:\\Windows\\system32;C:\\Windows;C:\\Java\\jre\\lib");
  EXPECT_EQ(NativeLibraryPath(u"/natives", u"/app/", u"/usr/bin:/bin", kPosixJre, kPosix),
            u"/natives:/app/:.:/usr/bin:/bin:/java/jre/lib");
  // No empty entry stands for a search path that is not there.
  EXPECT_EQ(NativeLibraryPath(u"/natives", u"/app/", u"", kPosixJre, kPosix), u"/natives:/app/:.:/java/jre/lib");
}

TEST(NewSearchPath, ExampleOfBothTargets) {
  const std::u16string path = u"C:\\Windows\\system32;C:\\Windows";
  EXPECT_EQ(NewSearchPath(u"C:\\Tools", path, kWindowsJre, kWindows),
            u"C:\\Tools;C:\\Windows\\system32;C:\\Windows;C:\\Java\\jre\\bin");
  EXPECT_EQ(NewSearchPath(u"C:\\Tools;", path, kWindowsJre, kWindows),
            u"C:\\Tools;C:\\Windows\\system32;C:\\Windows;C:\\Java\\jre\\bin");
  EXPECT_EQ(NewSearchPath(u"", path, kWindowsJre, kWindows), u"C:\\Windows\\system32;C:\\Windows;C:\\Java\\jre\\bin");
  EXPECT_EQ(NewSearchPath(u"/tools", u"/usr/bin:/bin", kPosixJre, kPosix), u"/tools:/usr/bin:/bin:/java/jre/bin");
  // An empty entry in PATH would make the shell search the current directory.
  EXPECT_EQ(NewSearchPath(u"", u"", kPosixJre, kPosix), u"/java/jre/bin");
  EXPECT_EQ(NewSearchPath(u"/tools", u"", kPosixJre, kPosix), u"/tools:/java/jre/bin");
}

// The environment of this process, changed for real: the variables are set, the settings
// see them, and the search path as it was goes in unexpanded.
class PrepareEnvironmentTest : public ::testing::Test {
 protected:
  test::ScopedEnvironmentVariable path_{std::u16string(SearchPathVariable()), std::nullopt};
  test::ScopedEnvironmentVariable jvm_path_{u"ZEV_JVM_PATH", std::nullopt};
  test::ScopedEnvironmentVariable jvm_home_{u"ZEV_JVM_HOME", std::nullopt};
  test::ScopedEnvironmentVariable natives_{u"ZEV_TEST_NATIVES", std::nullopt};
  const bool windows_ = kNativePathStyle == kWindows;
  const std::u16string jvm_ = windows_ ? u"C:\\Java\\jre\\bin\\server\\jvm.dll" : u"/java/jre/lib/server/libjvm.so";
  const std::u16string launcher_ = windows_ ? u"C:\\App\\" : u"/app/";
};

TEST_F(PrepareEnvironmentTest, SetsTheVariablesAndResolvesReferencesToThem) {
  os::SetEnvironmentVariable(SearchPathVariable(), windows_ ? u"C:\\50%\\bin;C:\\Windows" : u"/50%/bin:/usr/bin");
  os::SetEnvironmentVariable(u"ZEV_TEST_NATIVES", u"natives");
  JvmOptionList options;
  PrepareLibraryPathAndEnvironmentFor(u"%ZEV_JVM_HOME%\\%ZEV_TEST_NATIVES%;%ZEV_NO_SUCH_VARIABLE%", u"%ZEV_JVM_HOME%",
                                      jvm_, launcher_, options);
  EXPECT_EQ(os::GetEnvironmentVariable(u"ZEV_JVM_PATH"), jvm_);
  ASSERT_EQ(options.Size(), 1u);
  if (windows_) {
    EXPECT_EQ(os::GetEnvironmentVariable(u"ZEV_JVM_HOME"), u"C:\\Java\\jre");
    EXPECT_EQ(options.Entries()[0],
              "-Djava.library.path=C:\\Java\\jre\\natives;%ZEV_NO_SUCH_VARIABLE%;C:\\App\\;.;"
              "C:\\50%\\bin;C:\\Windows;C:\\Java\\jre\\lib");
    EXPECT_EQ(os::GetEnvironmentVariable(u"PATH"), u"C:\\Java\\jre;C:\\50%\\bin;C:\\Windows;C:\\Java\\jre\\bin");
  } else {
    EXPECT_EQ(os::GetEnvironmentVariable(u"ZEV_JVM_HOME"), u"/java/jre");
    EXPECT_EQ(options.Entries()[0],
              "-Djava.library.path=/java/jre\\natives:%ZEV_NO_SUCH_VARIABLE%:/app/:.:/50%/bin:/usr/bin:/java/jre/lib");
    EXPECT_EQ(os::GetEnvironmentVariable(u"PATH"), u"/java/jre:/50%/bin:/usr/bin:/java/jre/bin");
  }
}

TEST_F(PrepareEnvironmentTest, EmptyLibraryPathMakesNoOptionButTheSearchPathChanges) {
  os::SetEnvironmentVariable(SearchPathVariable(), windows_ ? u"C:\\Windows" : u"/usr/bin");
  JvmOptionList options;
  PrepareLibraryPathAndEnvironmentFor(u"", u"", jvm_, launcher_, options);
  EXPECT_TRUE(options.Empty());
  EXPECT_EQ(os::GetEnvironmentVariable(SearchPathVariable()),
            windows_ ? u"C:\\Windows;C:\\Java\\jre\\bin" : u"/usr/bin:/java/jre/bin");
}

TEST(AppFolderVariableValue, DropsTheFinalSeparatorExceptForARoot) {
  struct Case {
    PathStyle style;
    std::u16string folder;
    std::u16string value;
  };
  const Case cases[] = {
      {PathStyle::kWindows, u"C:\\Apps\\Tool\\", u"C:\\Apps\\Tool"},
      {PathStyle::kWindows, u"C:\\", u"C:\\"},
      {PathStyle::kWindows, u"\\\\server\\share\\", u"\\\\server\\share"},
      {PathStyle::kPosix, u"/opt/tool/", u"/opt/tool"},
      {PathStyle::kPosix, u"/", u"/"},
  };
  for (const Case& c : cases) EXPECT_EQ(AppFolderVariableValue(c.folder, c.style), c.value);
}

TEST_F(PrepareEnvironmentTest, ZevAppDirReplacesAnInheritedValue) {
  os::SetEnvironmentVariable(u"ZEV_APP_DIR", u"elsewhere");
  JvmOptionList options;
  PrepareLibraryPathAndEnvironmentFor(u"", u"", jvm_, launcher_, options);
  EXPECT_EQ(os::GetEnvironmentVariable(u"ZEV_APP_DIR"), windows_ ? u"C:\\App" : u"/app");
}

TEST_F(PrepareEnvironmentTest, WithoutALauncherFolderNoOptionIsMade) {
  JvmOptionList options;
  PrepareLibraryPathAndEnvironmentFor(u"natives", u"", jvm_, std::nullopt, options);
  EXPECT_TRUE(options.Empty());
  EXPECT_EQ(os::GetEnvironmentVariable(SearchPathVariable()), windows_ ? u"C:\\Java\\jre\\bin" : u"/java/jre/bin");
}

}  // namespace
}  // namespace zev
