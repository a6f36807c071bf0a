// The hand-over to a paired launcher: a runtime registered only in the other registry view
// (the 32-bit one for the 64-bit launcher, the 64-bit one for the 32-bit launcher)
// and a "Pair Product" make the launcher start the paired program with its own command line,
// and with "Pair Return Code" end with that program's exit code.
#include <gtest/gtest.h>

#include <cctype>

#include "support/process_win.h"
#include "support/registry_fixture_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {
namespace {

const std::wstring kJre = L"Software\\JavaSoft\\JRE";

std::string Utf8(const std::wstring& text) { return U8(std::u16string(text.begin(), text.end())); }
std::wstring Wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

fs::path PairedLauncherBinary() { return LauncherBinary().parent_path() / "zev_paired_launcher.exe"; }

class HandOverE2E : public testing::Test {
 protected:
  void SetUp() override {
    MakeRuntimeFolder(runtimes_ / "jre8other", {"client"});
    registry_.Register(View::kOtherBitness, kJre, L"1.8.0_202", runtimes_ / "jre8other");
    fs::copy_file(PairedLauncherBinary(), paired_);
    options_.environment[L"ZEV_PAIRED_RECORD"] = record_.wstring();
    options_.environment[L"APPDATA"] = runtimes_.Path().wstring();
  }

  void WriteIni(const std::string& pair_product, bool return_code) {
    launcher_.WriteIni("[Java Runtime Environment]\r\nMain Class=app.Main\r\n[Application]\r\nPair Product=" +
                       pair_product + "\r\n" + (return_code ? "Pair Return Code=yes\r\n" : ""));
  }

  // The lines the paired launcher wrote, once it has written `count` of them.
  std::vector<std::string> RecordLines(size_t count, DWORD timeout_ms = 20000) const {
    const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
    for (;;) {
      std::vector<std::string> lines;
      std::string text = ReadFile(record_);
      for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
      }
      if (lines.size() >= count || ::GetTickCount64() > deadline) return lines;
      ::Sleep(20);
    }
  }

  RuntimeRegistryFixture registry_;
  TempDir runtimes_;
  StagedLauncher launcher_{"tool"};
  const fs::path paired_ = launcher_.Folder() / "tool32.exe";
  const fs::path record_ = runtimes_ / "paired-record.txt";
  WinProcessOptions options_;
};

TEST_F(HandOverE2E, PairReturnCodeEndsWithThePairedLaunchersCodeAndItGetsTheWholeCommandLine) {
  WriteIni(paired_.string(), true);
  for (const char* code : {"1234567", "-5", "0"}) {
    SCOPED_TRACE(code);
    fs::remove(record_);
    options_.environment[L"ZEV_PAIRED_EXIT_CODE"] = Wide(code);
    const std::wstring arguments = L"first \"two words\"  -nosplash";
    const auto exit_code = RunToExit(launcher_.Executable(), arguments, options_, 60000);
    ASSERT_TRUE(exit_code.has_value()) << "the launcher did not end";
    EXPECT_EQ(static_cast<int32_t>(*exit_code), std::stoi(code));
    const std::vector<std::string> lines = RecordLines(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "\"" + launcher_.Executable().string() + "\" " + Utf8(arguments));
    EXPECT_EQ(lines[1], "ended");
  }
  // Nothing was remembered: the runtime came from the registry, not from the dialog.
  EXPECT_FALSE(fs::exists(runtimes_ / "Zev Test"));
}

TEST_F(HandOverE2E, WithoutPairReturnCodeTheLauncherEndsWithZeroAtOnce) {
  WriteIni(paired_.string(), false);
  const fs::path release = runtimes_ / "release-paired";
  options_.environment[L"ZEV_PAIRED_WAIT_FOR"] = release.wstring();
  options_.environment[L"ZEV_PAIRED_EXIT_CODE"] = L"77";
  const auto exit_code = RunToExit(launcher_.Executable(), L"arg", options_, 20000);
  ASSERT_TRUE(exit_code.has_value()) << "the launcher waited for the paired launcher";
  EXPECT_EQ(*exit_code, 0u);
  const std::vector<std::string> started = RecordLines(1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], "\"" + launcher_.Executable().string() + "\" arg");
  WriteFile(release, "");
  EXPECT_EQ(RecordLines(2).size(), 2u) << "the paired launcher did not end";
}

TEST_F(HandOverE2E, RelativePairProductIsTakenFromTheLauncherFolderNotTheCurrentDirectory) {
  // A program of the paired launcher's name in the folder the user starts from must not run.
  TempDir elsewhere;
  fs::create_directories(elsewhere / "bin");
  fs::create_directories(launcher_.Folder() / "bin");
  fs::copy_file(PairedLauncherBinary(), elsewhere / "tool32.exe");
  fs::copy_file(PairedLauncherBinary(), elsewhere / "bin" / "tool32.exe");
  fs::copy_file(PairedLauncherBinary(), launcher_.Folder() / "bin" / "tool32.exe");
  const fs::path who = runtimes_ / "who.txt";
  options_.environment[L"ZEV_PAIRED_WHO"] = who.wstring();
  options_.environment[L"ZEV_PAIRED_EXIT_CODE"] = L"42";
  options_.working_directory = elsewhere.Path();
  struct Case {
    const char* pair = "";
    const char* runs = "";  // below the launcher's folder
  };
  const Case cases[] = {{.pair = "tool32.exe", .runs = "tool32.exe"},
                        {.pair = ".\\tool32.exe", .runs = "tool32.exe"},
                        {.pair = "bin\\tool32.exe", .runs = "bin\\tool32.exe"},
                        {.pair = "\\bin\\tool32.exe", .runs = "bin\\tool32.exe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    fs::remove(who);
    WriteIni(c.pair, true);
    const auto exit_code = RunToExit(launcher_.Executable(), L"arg", options_, 60000);
    ASSERT_TRUE(exit_code.has_value()) << "the launcher did not end";
    EXPECT_EQ(*exit_code, 42u);
    const std::string ran = ReadFile(who);
    ASSERT_TRUE(ran.ends_with("\n")) << "no paired launcher ran";
    EXPECT_EQ(ran.find('\n'), ran.size() - 1) << "more than one ran: " << ran;
    const fs::path program = fs::u8path(ran.substr(0, ran.size() - 1));
    EXPECT_TRUE(fs::equivalent(program, launcher_.Folder() / c.runs)) << ran;
  }
}

TEST_F(HandOverE2E, PairedLauncherThatCannotBeStartedEndsWithZeroSilently) {
  WriteFile(launcher_.Folder() / "not-a-program.exe", "this is text");
  const std::string cases[] = {(launcher_.Folder() / "missing.exe").string(),
                               (launcher_.Folder() / "not-a-program.exe").string(), launcher_.Folder().string()};
  for (const std::string& pair : cases) {
    for (bool return_code : {true, false}) {
      SCOPED_TRACE(pair + (return_code ? " with Pair Return Code" : ""));
      WriteIni(pair, return_code);
      WinProcess process = StartProcess(launcher_.Executable(), L"", options_);
      ASSERT_TRUE(process.Started());
      const bool ended = process.Wait(30000);
      if (!ended) process.Kill();
      ASSERT_TRUE(ended) << "the launcher did not end";
      EXPECT_EQ(process.ExitCode(), 0u);
      EXPECT_TRUE(TopLevelWindows(process.Id()).empty());
    }
  }
}

// A Pair Product that is the launcher itself (in any case) would start copies of the launcher
// one after another without end; it counts as none: the runtime of the other bitness is not
// searched for, and the user is asked for a runtime.
TEST_F(HandOverE2E, PairProductNamingTheLauncherItselfCountsAsNone) {
  const std::string own_name = launcher_.Executable().filename().string();
  std::string upper = own_name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& pair : {launcher_.Executable().string(), upper}) {
    SCOPED_TRACE(pair);
    WriteIni(pair, true);
    WinProcess process = StartProcess(launcher_.Executable(), L"", options_);
    ASSERT_TRUE(process.Started());
    const HWND dialog = WaitForDialog(process.Handle(), process.Id(), 30000);
    process.Kill();
    EXPECT_NE(dialog, nullptr) << "no JRE-not-found dialog: the launcher handed over";
  }
}

TEST_F(HandOverE2E, NativeRuntimeIsNotHandedOver) {
  // With a runtime in the native view the launcher loads it itself: the stand-in library
  // is an empty file, so the launch fails without starting the paired launcher.
  MakeRuntimeFolder(runtimes_ / "jre17", {"client"});
  registry_.Register(View::kNative, kJre, L"17", runtimes_ / "jre17");
  WriteIni(paired_.string(), true);
  WinProcess process = StartProcess(launcher_.Executable(), L"", options_);
  ASSERT_TRUE(process.Started());
  std::wstring message;
  const ULONGLONG deadline = ::GetTickCount64() + 30000;
  while (!process.Wait(50) && ::GetTickCount64() < deadline) {
    HWND box = WaitForDialog(process.Handle(), process.Id(), 100);
    if (box) {
      message = MessageBoxText(box);
      PressButton(box, IDOK);
    }
  }
  if (!process.Wait(0)) process.Kill();
  EXPECT_EQ(process.ExitCode(), 0xFFFFFFFFu);
  EXPECT_FALSE(fs::exists(record_));
  if (!message.empty()) {
    EXPECT_NE(message.find((runtimes_ / "jre17").wstring()), std::wstring::npos) << Utf8(message);
  }
}

}  // namespace
}  // namespace zev::test
