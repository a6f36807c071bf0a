// Where a runtime chosen in the JRE-not-found dialog is remembered.
#include "app/remembered_runtime.h"

#include <gtest/gtest.h>

#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "config/ini_keys.h"
#include "config/settings_store.h"
#include "os/files/file_system.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::PathText;
using test::U16;
namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char16_t kDataVariable[] = u"APPDATA";
constexpr char kExe[] = ".exe";
#else
constexpr char16_t kDataVariable[] = u"XDG_CONFIG_HOME";
constexpr char kExe[] = "";
#endif

std::u16string JrePathIn(const fs::path& file) {
  return IniFileStore(PathText(file)).GetValue(kSectionRuntime, u"JRE Path");
}

class Remembering : public testing::Test {
 protected:
  void SetUp() override {
    settings_.product_name = u"My Tool: Pro";
    settings_.product_code = u"{1234}";
  }

  fs::path Launcher(const std::string& name) const { return app_ / (name + kExe); }
  fs::path PerUser(const std::string& name) const { return data_ / "My Tool Pro" / "{1234}" / (name + ".ini"); }

  test::TempDir data_, app_;
  test::ScopedEnvironmentVariable data_folder_{kDataVariable, PathText(data_.Path())};
  LauncherSettings settings_;
  const std::u16string folder_ = PathText(app_ / "jre") + os::kPathSeparator;
};

TEST_F(Remembering, OrdinaryApplicationWritesThePerUserFileAndCreatesItsFolders) {
  RememberChosenRuntimeFor(settings_, folder_, PathText(Launcher("tool")));
  EXPECT_EQ(JrePathIn(PerUser("tool")), folder_);
  EXPECT_FALSE(fs::exists(app_ / "tool.ini"));
  EXPECT_FALSE(fs::exists(PerUser("tool32")));
}

TEST_F(Remembering, OrdinaryApplicationAlsoWritesThePairedLaunchersPerUserFile) {
  settings_.pair_product = PathText(Launcher("tool32"));
  RememberChosenRuntimeFor(settings_, folder_, PathText(Launcher("tool")));
  EXPECT_EQ(JrePathIn(PerUser("tool")), folder_);
  EXPECT_EQ(JrePathIn(PerUser("tool32")), folder_);
  EXPECT_FALSE(fs::exists(app_ / "tool32.ini"));
}

#ifndef _WIN32
// Without an application-data folder nothing is remembered; the folders are not made below
// the root instead (where the next start, or another user, would read them).
TEST_F(Remembering, WithoutAnApplicationDataFolderNothingIsWritten) {
  settings_.product_name = u"zevtest_no_user_folder_" + test::U16(std::to_string(::getpid()));
  const fs::path below_root = fs::path("/") / test::U8(settings_.product_name);
  test::ScopedEnvironmentVariable xdg(u"XDG_CONFIG_HOME", std::nullopt);
  test::ScopedEnvironmentVariable home(u"HOME", std::nullopt);
  RememberChosenRuntimeFor(settings_, folder_, PathText(Launcher("tool")));
  const bool made = fs::exists(below_root);
  std::error_code ignored;
  fs::remove_all(below_root, ignored);
  EXPECT_FALSE(made) << below_root;
  EXPECT_FALSE(fs::exists(app_ / "tool.ini"));
}
#endif

TEST_F(Remembering, ServiceWritesTheIniFilesBesideBothLaunchers) {
  settings_.service = true;
  settings_.pair_product = PathText(Launcher("tool32"));
  test::WriteFile(app_ / "tool.ini", "[Java Runtime Environment]\r\nMain Class=app.Main\r\n");
  RememberChosenRuntimeFor(settings_, folder_, PathText(Launcher("tool")));
  EXPECT_EQ(JrePathIn(app_ / "tool.ini"), folder_);
  EXPECT_EQ(IniFileStore(PathText(app_ / "tool.ini")).GetValue(kSectionRuntime, u"Main Class"), u"app.Main");
  EXPECT_EQ(JrePathIn(app_ / "tool32.ini"), folder_);
  EXPECT_FALSE(fs::exists(data_ / "My Tool Pro"));
}

TEST_F(Remembering, ServiceTakesARelativePairProductFromTheLauncherFolder) {
  // Whatever the current directory: it is the test program's folder here.
  settings_.service = true;
  settings_.pair_product = U16(std::string("x86") + char(os::kPathSeparator) + "tool32" + kExe);
  fs::create_directories(app_ / "x86");
  RememberChosenRuntimeFor(settings_, folder_, PathText(Launcher("tool")));
  EXPECT_EQ(JrePathIn(app_ / "x86" / "tool32.ini"), folder_);
  EXPECT_FALSE(fs::exists(fs::current_path() / "x86" / "tool32.ini"));
}

#ifdef _WIN32
TEST_F(Remembering, ServicePairProductWithoutADotHasNoIniFile) {
  settings_.service = true;
  const fs::path plain = app_ / "bin" / "tool32";
  settings_.pair_product = PathText(plain);
  RememberChosenRuntimeFor(settings_, folder_, PathText(Launcher("tool")));
  EXPECT_EQ(JrePathIn(app_ / "tool.ini"), folder_);
  EXPECT_FALSE(fs::exists(app_ / "bin"));
}

TEST_F(Remembering, NothingIsWrittenWhenTheIniPathCannotBeFormed) {
  RememberChosenRuntimeFor(settings_, folder_, PathText(app_ / "tool"));
  EXPECT_FALSE(fs::exists(data_ / "My Tool Pro"));
}
#endif

}  // namespace
}  // namespace zev
