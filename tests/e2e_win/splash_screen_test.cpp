// What the Windows launcher's own splash window looks like on the screen, photographed while
// the gate stand-in holds the launcher at VM creation. It runs alone: no other test's
// windows may cover the middle of the screen meanwhile.
#include <gtest/gtest.h>

#include "splash_launch_win.h"
#include "support/backdrop_win.h"
#include "support/screen_image.h"

namespace zev::test {
namespace {

const Rgba kBackdrop{GetRValue(kBackdropColour), GetGValue(kBackdropColour), GetBValue(kBackdropColour)};

TEST(SplashE2E, OwnWindowShowsTheImageCentredOpaqueAsACaptionlessToolWindowAndOwnsErrors) {
  ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1920);
  ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 1080);
  const Backdrop backdrop;
  SplashLaunch splash("zevtest.Hello");
  splash.Display("Splash Screen=" + splash.Picture() + "\nSplash Screen Shadow=true");
  splash.UseGate();
  const WinProcess process = splash.Start();
  HWND window = WaitForSplash(process);
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(RectOf(window), "660,340,1260,740") << "600 x 400 at the centre";
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  EXPECT_EQ(style & WS_CAPTION, 0u) << "no caption";
  EXPECT_NE(style & WS_POPUP, 0u);
  EXPECT_NE(ex_style & WS_EX_TOOLWINDOW, 0u) << "a tool window has no taskbar entry";
  EXPECT_EQ(ex_style & WS_EX_APPWINDOW, 0u);
  EXPECT_EQ(WindowText(window), L"");
  EXPECT_EQ(::GetClassLongPtrW(window, GCL_STYLE), 0x00020808) << "the drop shadow for \"true\"";

  ::Sleep(300);  // for the X server to show what was painted
  const fs::path shot = ScreenshotFolder() / "splash-own-window.bmp";
  ASSERT_TRUE(SaveScreenshot(shot));
  const auto screen = ReadBmp(shot);
  ASSERT_TRUE(screen);
  EXPECT_EQ(SplashPictureMismatch(*screen, 660, 340, kBackdrop), "");

  const DialogSeen seen = splash.FinishThroughTheGate(process);
  EXPECT_EQ(seen.text, k203);
  EXPECT_EQ(seen.owner, window) << "an error box raised while the splash shows belongs to it";
  EXPECT_EQ(seen.exit_code, kFailed);
}

}  // namespace
}  // namespace zev::test
