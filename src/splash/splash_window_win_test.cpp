#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "splash/splash.h"
#include "splash/splash_window.h"
#include "splash/splash_window_win.h"
#include "support/png_image.h"
#include "support/test_support.h"
#include "support/ui_win.h"
#include "text/error_box.h"
#include "text/messages.h"

namespace zev {
namespace {

using test::Rgba;

TEST(SplashWindowClass, DropShadowOnlyWhenWanted) {
  EXPECT_EQ(SplashClassStyle(true), 0x00020808u);
  EXPECT_EQ(SplashClassStyle(false), static_cast<UINT>(CS_DBLCLKS | CS_SAVEBITS));
}

class SplashWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1920);
    ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 1080);
  }
  std::u16string Png(const char* name, const test::RgbaImage& picture) const {
    test::WritePng(dir_ / name, picture);
    return test::PathText(dir_ / name);
  }
  test::TempDir dir_;
};

RECT WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

TEST_F(SplashWindowTest, CreatedHiddenCentredInTheImagesSizeAsACaptionlessToolWindow) {
  struct Case {
    test::RgbaImage picture;
    RECT expected;
  };
  const Case cases[] = {
      {test::SplashTestPicture(), RECT{660, 340, 1260, 740}},
      {test::RgbaImage(2400, 1400, Rgba{0, 0, 255, 255}), RECT{-240, -160, 2160, 1240}},
      {test::RgbaImage(1, 1, Rgba{0, 0, 255, 255}), RECT{959, 539, 960, 540}},
  };
  for (const Case& c : cases) {
    SplashWindow splash;
    HWND window = splash.Create(Png("picture.png", c.picture), false);
    ASSERT_NE(window, nullptr);
    const RECT rect = WindowRect(window);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    EXPECT_EQ(test::ClassName(window), kSplashClassName);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)) & ~WS_CLIPSIBLINGS, WS_POPUP);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW, DWORD{WS_EX_TOOLWINDOW});
    EXPECT_EQ(::GetParent(window), nullptr);
    EXPECT_EQ(test::WindowText(window), L"");
    EXPECT_NE(splash.RenderedImage(), nullptr);
    ::DestroyWindow(window);
  }
}

TEST_F(SplashWindowTest, AnImageThatDoesNotLoadGivesAnEmptyWindowAtTheCentre) {
  test::WriteFile(dir_ / "text.png", "not an image");
  SplashWindow splash;
  HWND window = splash.Create(test::PathText(dir_ / "text.png"), true);
  ASSERT_NE(window, nullptr);
  const RECT rect = WindowRect(window);
  EXPECT_EQ(rect.left, 960);
  EXPECT_EQ(rect.top, 540);
  EXPECT_EQ(rect.right, 960);
  EXPECT_EQ(rect.bottom, 540);
  EXPECT_EQ(splash.RenderedImage(), nullptr);
  ::DestroyWindow(window);
}

// Everything the splash thread does, with a real window: shown, owner of error boxes, closed
// by the quit message, and closed again harmlessly. (What the screen shows is checked end to
// end, where no other test's windows can get in the way.)
TEST_F(SplashWindowTest, SplashThreadShowsTheWindowOwnsErrorBoxesAndCloses) {
  SplashState splash;
  splash.image_setting = Png("splash.png", test::SplashTestPicture());
  StartSplashThread(splash);
  ASSERT_NE(splash.own_window, nullptr);
  HWND window = splash.own_window->Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(::GetWindowThreadProcessId(window, nullptr), splash.thread.Id());
  EXPECT_EQ(MessageBoxOwner(), window);

  // An error box raised on another thread while the splash shows is owned by it.
  std::thread raiser([] { ShowError(std::u16string(u"probe")); });
  HWND box = test::WaitForDialog(nullptr, ::GetCurrentProcessId(), 10000);
  EXPECT_NE(box, nullptr);
  if (box) {
    EXPECT_EQ(test::OwnerOf(box), window);
    test::PressButton(box, IDOK);
  }
  raiser.join();

  CloseSplashWindow(splash);
  EXPECT_EQ(splash.own_window, nullptr);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(splash.thread.IsRunning());
  EXPECT_EQ(MessageBoxOwner(), nullptr);
  CloseSplashWindow(splash);  // as at shut-down after an exception closed it: nothing happens
}

TEST_F(SplashWindowTest, ThreadWithoutAWindowStillEndsOnClose) {
  SplashState splash;
  splash.image_setting = u"";  // no image: a 0 x 0 window
  StartSplashThread(splash);
  EXPECT_TRUE(splash.thread.IsRunning());
  CloseSplashWindow(splash);
  EXPECT_FALSE(splash.thread.IsRunning());
}

// The quit message is posted again until the thread has ended, so a thread that makes its
// message queue only later still gets it.
TEST(EndSplashThread, ReachesAThreadThatHasNoMessageQueueYet) {
  static std::atomic<bool> quit_seen{false};
  os::Thread thread;
  ASSERT_TRUE(thread.Start(
      [](void*) -> uint32_t {
        ::Sleep(300);
        const ULONGLONG deadline = ::GetTickCount64() + 10000;  // never hang the test
        MSG message;
        while (::GetTickCount64() < deadline) {
          if (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message == WM_QUIT) {
            quit_seen = true;
            return 0;
          }
          ::Sleep(10);
        }
        return 1;
      },
      nullptr, 0));
  const auto start = std::chrono::steady_clock::now();
  EndSplashThread(thread);
  EXPECT_TRUE(quit_seen);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace zev
