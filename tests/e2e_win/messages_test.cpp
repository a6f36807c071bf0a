// The launcher's error message box, seen from outside: staged as tool.exe, started with
// CreateProcessW, its box found, read and closed, its exit code read exactly.
#include <gtest/gtest.h>

#include "support/process_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {
namespace {

struct BoxSeen {
  std::wstring text;
  std::vector<std::wstring> buttons;
  HWND owner = nullptr;
  uint32_t exit_code = 0;
};

// Starts the launcher, waits for its message box, records it, presses OK and waits for the end.
BoxSeen StartAndReadBox(const StagedLauncher& launcher, const WinProcessOptions& options, const char* screenshot) {
  WinProcess process = StartProcess(launcher.Executable(), L"", options);
  EXPECT_TRUE(process.Started());
  BoxSeen seen;
  HWND box = WaitForDialog(process.Handle(), process.Id());
  EXPECT_NE(box, nullptr) << "no message box appeared";
  if (box) {
    seen.text = MessageBoxText(box);
    seen.buttons = ButtonTexts(box);
    seen.owner = OwnerOf(box);
    if (screenshot) SaveScreenshot(ScreenshotFolder() / screenshot);
    PressButton(box, IDOK);
  }
  if (!process.Wait(30000)) {
    process.Kill();
    ADD_FAILURE() << "the launcher did not end after its message box was closed";
  }
  seen.exit_code = process.ExitCode();
  return seen;
}

TEST(MessagesE2E, MissingIniShowsMissingMainClassAndEndsWithMinusOne) {
  StagedLauncher launcher("tool");
  WinProcessOptions options;
  const BoxSeen seen = StartAndReadBox(launcher, options, "missing-main-class-en.bmp");
  EXPECT_EQ(seen.text, L"Main class was not specified in INI file.");
  EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
}

TEST(MessagesE2E, GermanSystemLocaleShowsTheGermanText) {
  ASSERT_EQ(PRIMARYLANGID(LANGIDFROMLCID(::GetSystemDefaultLCID())), LANG_GERMAN)
      << "this run needs Wine started with LC_ALL=de_DE.UTF-8";
  StagedLauncher launcher("tool");
  WinProcessOptions options;
  const BoxSeen seen = StartAndReadBox(launcher, options, "missing-main-class-de.bmp");
  EXPECT_EQ(seen.text, L"Die Hauptklasse wurde in der INI-Datei nicht angegeben.");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
}


}  // namespace
}  // namespace zev::test
