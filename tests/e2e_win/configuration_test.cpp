// Bad input, seen from outside on Windows: an INI file another program holds open, an
// overlong command line, and a launcher installed below a folder path of more than 300
// characters. (The bad and awkward INI files of both targets: e2e/configuration_test.cpp.)
#include <gtest/gtest.h>

#include "os/files/folders.h"
#include "os/handles_win.h"
#include "support/launch.h"
#include "support/process_win.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

const std::string kMessage210 = "Main class was not specified in INI file.\n";
const std::string kMainClass = "[Java Runtime Environment]\r\nMain Class=com.example.Missing\r\n";
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// Starts the launcher with `arguments` as the command line after its path, closes the
// boxes it shows and reads its end.
LaunchResult StartAndWatch(const fs::path& executable, const std::string& arguments = "") {
  const LaunchResult result = Launch(executable, {.raw_arguments = arguments});
  EXPECT_TRUE(result.started) << "cannot start " << executable.string();
  return result;
}

// Message 210 was the only box, and the launcher ended with -1 after it.
void Expect210(const LaunchResult& result, const std::string& what) {
  EXPECT_EQ(result.Messages(), kMessage210) << what;
  EXPECT_FALSE(result.timed_out) << what;
  EXPECT_EQ(result.exit_code, kMinusOne) << what;
}

TEST(ConfigurationE2E, IniFileOpenedExclusivelyEndsWithMessage210) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(kMainClass);
  os::KernelHandle lock(::CreateFileW(launcher.Ini().wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(lock.IsValid());
  Expect210(StartAndWatch(launcher.Executable()), "locked INI file");
}

TEST(ConfigurationE2E, CommandLineOf32000CharactersWithUnbalancedQuotes) {
  StagedLauncher launcher("tool");
  const size_t used = launcher.Executable().wstring().size() + 3;  // the quoted path and a blank
  std::string arguments;
  while (used + arguments.size() + 4 <= 32000) arguments += "\"ab ";
  arguments.resize(32000 - used, '"');
  Expect210(StartAndWatch(launcher.Executable(), arguments), "32,000 characters");
}

// The launcher below a folder path of more than 300 characters, started by its \\?\ path:
// it must read its own path whole, and with it the INI file beside it.
TEST(ConfigurationE2E, LauncherBelowAFolderOf300Characters) {
  // The launcher reads its INI file through the short form of this path (see TempDir).
  const TempDir root{TempDir::OwnShortName{}};
  std::u16string folder = PathText(root.Path());
  while (folder.size() < 300) folder += u"\\a-folder-name-of-forty-characters-012345";
  const std::u16string executable = AddLongPathPrefix(folder + u"\\tool.exe");
  ASSERT_EQ(os::CreateParentDirectories(executable), 0u);
  ASSERT_TRUE(::CopyFileW(LauncherBinary().wstring().c_str(), os::W(executable), FALSE)) << ::GetLastError();
  // Wine starts no program by a path in the \\?\ form (CreateProcessW fails with
  // ERROR_FILE_NOT_FOUND), so the launcher is started by its plain long path where that works.
  fs::path exe_path;
  for (const std::u16string& form : {executable, folder + u"\\tool.exe"}) {
    WinProcess probe = StartProcess(fs::path(std::wstring(form.begin(), form.end())), L"");
    if (!probe.Started()) continue;
    probe.Kill();
    exe_path = fs::path(std::wstring(form.begin(), form.end()));
    break;
  }
  if (exe_path.empty()) GTEST_SKIP() << "this Wine starts no program below a folder of 300 characters";
  Expect210(StartAndWatch(exe_path), "no INI beside the launcher");
  {
    os::KernelHandle ini(::CreateFileW(os::W(AddLongPathPrefix(folder + u"\\tool.ini")), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(ini.IsValid());
    DWORD written = 0;
    ::WriteFile(ini.Get(), kMainClass.data(), static_cast<DWORD>(kMainClass.size()), &written, nullptr);
  }
  const LaunchResult result = StartAndWatch(exe_path);
  EXPECT_EQ(result.Messages().find(kMessage210), std::string::npos)
      << "the INI file beside a deeply installed launcher was not read";
  // No runtime can be loaded here: whatever box says so was cancelled, and the launch ends
  // with -1.
  EXPECT_EQ(result.exit_code, kMinusOne);
}

}  // namespace
}  // namespace zev::test
