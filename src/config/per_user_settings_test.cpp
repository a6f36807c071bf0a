#include "config/per_user_settings.h"

#include <gtest/gtest.h>

#include "os/files/file_system.h"
#include "support/test_support.h"
#include "util/path.h"

namespace zev::test {
namespace {

std::u16string Joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string path;
  for (std::u16string_view part : parts) {
    if (!path.empty()) path += os::kPathSeparator;
    path += part;
  }
  return path;
}

TEST(PerUserSettingsPath, Table) {
  struct Case {
    std::u16string executable, product_name, product_code, expected;
  };
  const std::u16string data = Joined({u"", u"home", u"data"});
  const Case cases[] = {
      {Joined({u"", u"Apps", u"tool.exe"}), u"My Tool: Pro", u"{1234}",
       Joined({data, u"My Tool Pro", u"{1234}", u"tool.ini"})},
      {Joined({u"", u"Apps", u"tool.beta.exe"}), u"P", u"C", Joined({data, u"P", u"C", u"tool.beta.ini"})},
      {Joined({u"", u"Apps", u"tool"}), u"P", u"C", Joined({data, u"P", u"C", u"tool.ini"})},
      {Joined({u"", u"app.d", u"tool"}), u"P", u"C", Joined({data, u"P", u"C", u"tool.ini"})},  // dotted folder
      {u"tool.exe", u"P", u"C", Joined({data, u"P", u"C", u"tool.ini"})},                       // no folder part
      {Joined({u"", u"Apps", u"tool.exe"}), u"\\?\"|><:/*", u"C", Joined({data, u"", u"C", u"tool.ini"})},
      {Joined({u"", u"Apps", u"tool.exe"}), u"", u"C", Joined({data, u"", u"C", u"tool.ini"})},
      {Joined({u"", u"Apps", u"tool.exe"}), u"a*b?c", u"", Joined({data, u"abc", u"", u"tool.ini"})},
      // The paired launcher's file: same folders, its own name.
      {Joined({u"", u"Other", u"tool32.exe"}), u"My Tool: Pro", u"{1234}",
       Joined({data, u"My Tool Pro", u"{1234}", u"tool32.ini"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PerUserSettingsPathIn(data, c.executable, c.product_name, c.product_code, false), c.expected)
        << U8(c.executable) << " / " << U8(c.product_name);
  }
}

TEST(PerUserSettingsPath, CreatesTheTwoFolderLevelsOnlyWhenAsked) {
  TempDir data;
  const std::u16string folder = PathText(data.Path());
  const std::u16string exe = Joined({u"", u"Apps", u"tool.exe"});
  const std::u16string path = PerUserSettingsPathIn(folder, exe, u"My: App", u"{7}", false);
  EXPECT_FALSE(fs::exists(data / "My App"));
  EXPECT_EQ(PerUserSettingsPathIn(folder, exe, u"My: App", u"{7}", true), path);
  EXPECT_TRUE(fs::is_directory(data / "My App" / "{7}"));
  EXPECT_FALSE(fs::exists(data / "My App" / "{7}" / "tool.ini")) << "the file itself comes with the first write";
}

TEST(ApplicationDataFolder, ComesFromTheEnvironmentWhole) {
  if (kNativePathStyle == PathStyle::kWindows) {
    // 300 characters: more than the 260 units a fixed buffer would hold.
    const std::u16string long_folder = u"C:\\" + std::u16string(297, u'd');
    ScopedEnvironmentVariable appdata(u"APPDATA", long_folder);
    EXPECT_EQ(ApplicationDataFolder(), long_folder);
  } else {
    struct Case {
      std::optional<std::u16string> xdg, home, expected;
    };
    const Case cases[] = {
        {.xdg = u"/xdg/config", .home = u"/home/user", .expected = u"/xdg/config"},
        {.xdg = u"", .home = u"/home/user", .expected = u"/home/user/.config"},
        {.xdg = std::nullopt, .home = u"/home/user", .expected = u"/home/user/.config"},
        {.xdg = u"relative/config", .home = u"/home/user", .expected = u"/home/user/.config"},
        {.xdg = std::nullopt, .home = std::nullopt, .expected = std::nullopt},
        {.xdg = u"", .home = u"", .expected = std::nullopt},
        {.xdg = u"config", .home = u"home", .expected = std::nullopt},
    };
    for (const Case& c : cases) {
      ScopedEnvironmentVariable xdg(u"XDG_CONFIG_HOME", c.xdg);
      ScopedEnvironmentVariable home(u"HOME", c.home);
      EXPECT_EQ(ApplicationDataFolder(), c.expected)
          << U8(c.xdg.value_or(u"(unset)")) << " " << U8(c.home.value_or(u"(unset)"));
    }
  }
}

// Without an application-data folder there is no per-user file at all, rather than one
// below the root of the current drive (Windows) or of the file system (Linux), where any
// user may have created the folders.
TEST(ApplicationDataFolder, WithoutOneThereIsNoPerUserFile) {
  if (kNativePathStyle == PathStyle::kWindows) {
    // Windows asks the shell instead, which always has the user's roaming folder.
    ScopedEnvironmentVariable unset(u"APPDATA", std::nullopt);
    const std::optional<std::u16string> folder = ApplicationDataFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->substr(1, 2), u":\\") << U8(*folder);
    EXPECT_TRUE(fs::is_directory(fs::path(*folder))) << U8(*folder);
    EXPECT_EQ(PerUserSettingsPath(u"C:\\tool.exe", u"P", u"C", false), *folder + u"\\P\\C\\tool.ini");
  } else {
    ScopedEnvironmentVariable xdg(u"XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironmentVariable home(u"HOME", std::nullopt);
    EXPECT_EQ(PerUserSettingsPath(u"/apps/tool", u"P", u"C", false), std::nullopt);
    EXPECT_EQ(PerUserSettingsPath(u"/apps/tool", u"P", u"C", true), std::nullopt);
  }
}

}  // namespace
}  // namespace zev::test
