#include "util/path.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

struct Case {
  PathStyle style;
  std::u16string module;
  std::u16string folder;                  // LauncherFolderOf
  std::optional<std::u16string> ini;      // IniPathOf
  std::optional<std::u16string> working;  // WorkingFolderOf
};

TEST(Paths, DerivedFromTheModulePath) {
  constexpr PathStyle kWin = PathStyle::kWindows, kPosix = PathStyle::kPosix;
  const Case cases[] = {
      {kWin, u"C:\\Apps\\Tool\\tool.exe", u"C:\\Apps\\Tool\\", u"C:\\Apps\\Tool\\tool.ini", u"C:\\Apps\\Tool"},
      {kWin, u"C:\\Apps\\tool.beta.exe", u"C:\\Apps\\", u"C:\\Apps\\tool.beta.ini", u"C:\\Apps"},
      // The last '.' is searched in the whole path: a dotted folder and a file without one.
      {kWin, u"C:\\Apps\\Tool.d\\tool", u"C:\\Apps\\Tool.d\\", u"C:\\Apps\\Tool.ini", u"C:\\Apps\\Tool.d"},
      {kWin, u"C:\\Apps\\tool", u"C:\\Apps\\", std::nullopt, u"C:\\Apps"},
      {kWin, u"C:\\tool.exe", u"C:\\", u"C:\\tool.ini", u"C:"},
      {kWin, u"\\\\server\\share\\tool.exe", u"\\\\server\\share\\", u"\\\\server\\share\\tool.ini",
       u"\\\\server\\share"},
      {kWin, u"\\tool.exe", u"\\", u"\\tool.ini", std::nullopt},
      {kWin, u"\\\\?\\C:\\Apps\\tool.exe", u"\\\\?\\C:\\Apps\\", u"\\\\?\\C:\\Apps\\tool.ini", u"\\\\?\\C:\\Apps"},
      {kPosix, u"/opt/app/tool", u"/opt/app/", u"/opt/app/tool.ini", u"/opt/app"},
      {kPosix, u"/opt/app/tool.bin", u"/opt/app/", u"/opt/app/tool.ini", u"/opt/app"},
      {kPosix, u"/opt/app/tool.tar.gz", u"/opt/app/", u"/opt/app/tool.tar.ini", u"/opt/app"},
      // Only the file name's extension counts on Linux; a leading dot is no extension.
      {kPosix, u"/opt/app.d/tool", u"/opt/app.d/", u"/opt/app.d/tool.ini", u"/opt/app.d"},
      {kPosix, u"/opt/app/.tool", u"/opt/app/", u"/opt/app/.tool.ini", u"/opt/app"},
      {kPosix, u"/tool", u"/", u"/tool.ini", std::nullopt},
      {kPosix, u"/opt/app/", u"/opt/app/", std::nullopt, u"/opt/app"},
  };
  for (const Case& c : cases) {
    const std::string what = U8(c.module);
    EXPECT_EQ(LauncherFolderOf(c.module, c.style), c.folder) << what;
    EXPECT_EQ(IniPathOf(c.module, c.style), c.ini) << what;
    EXPECT_EQ(WorkingFolderOf(c.module, c.style), c.working) << what;
  }
}

struct ResolveCase {
  PathStyle style = PathStyle::kWindows;
  std::u16string path{};
  std::u16string resolved{};
};

TEST(Paths, RelativePathsAreTakenFromTheLauncherFolder) {
  constexpr PathStyle kWin = PathStyle::kWindows, kPosix = PathStyle::kPosix;
  const std::u16string win_folder = u"C:\\App\\";
  const std::u16string posix_folder = u"/opt/app/";
  const ResolveCase cases[] = {
      {.style = kWin, .path = u"tool32.exe", .resolved = u"C:\\App\\tool32.exe"},
      {.style = kWin, .path = u"bin\\tool32.exe", .resolved = u"C:\\App\\bin\\tool32.exe"},
      {.style = kWin, .path = u"..\\x86\\tool32.exe", .resolved = u"C:\\App\\..\\x86\\tool32.exe"},
      {.style = kWin, .path = u".\\tool32.exe", .resolved = u"C:\\App\\.\\tool32.exe"},
      // A leading separator is appended to the folder's name, as in class path entries.
      {.style = kWin, .path = u"\\bin\\tool32.exe", .resolved = u"C:\\App\\bin\\tool32.exe"},
      {.style = kWin, .path = u"/bin/tool32.exe", .resolved = u"C:\\App/bin/tool32.exe"},
      // Relative to a drive's current directory is relative all the same.
      {.style = kWin, .path = u"D:tool32.exe", .resolved = u"C:\\App\\D:tool32.exe"},
      {.style = kWin, .path = u"D:\\x86\\tool32.exe", .resolved = u"D:\\x86\\tool32.exe"},
      {.style = kWin, .path = u"d:/x86/tool32.exe", .resolved = u"d:/x86/tool32.exe"},
      {.style = kWin, .path = u"\\\\server\\share\\tool32.exe", .resolved = u"\\\\server\\share\\tool32.exe"},
      {.style = kWin, .path = u"\\\\?\\C:\\x86\\tool32.exe", .resolved = u"\\\\?\\C:\\x86\\tool32.exe"},
      {.style = kWin, .path = u"", .resolved = u""},
      {.style = kPosix, .path = u"tool32", .resolved = u"/opt/app/tool32"},
      {.style = kPosix, .path = u"bin/tool32", .resolved = u"/opt/app/bin/tool32"},
      {.style = kPosix, .path = u"./tool32", .resolved = u"/opt/app/./tool32"},
      {.style = kPosix, .path = u"/usr/bin/tool32", .resolved = u"/usr/bin/tool32"},
      {.style = kPosix, .path = u"C:\\tool32", .resolved = u"/opt/app/C:\\tool32"},
      {.style = kPosix, .path = u"", .resolved = u""},
  };
  for (const ResolveCase& c : cases) {
    const std::u16string& folder = c.style == kWin ? win_folder : posix_folder;
    EXPECT_EQ(ResolveFromLauncherFolder(c.path, folder, c.style), c.resolved) << U8(c.path);
  }
}

}  // namespace
}  // namespace zev::test
