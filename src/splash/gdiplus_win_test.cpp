#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "splash/gdiplus_win.h"
#include "splash/splash_window_win.h"
#include "support/png_image.h"
#include "support/process_win.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::Rgba;

// The first use of GDI+ in a process, by eight threads at once. Run in a fresh process of
// this test program, since other tests here start GDI+ too.
TEST(GdiPlus, ConcurrentFirstStartsAllSucceed) {
  if (!::GetEnvironmentVariableW(L"ZEV_GDIPLUS_FIRST_USE", nullptr, 0)) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    test::WinProcessOptions options;
    options.environment[L"ZEV_GDIPLUS_FIRST_USE"] = L"1";
    EXPECT_EQ(test::RunToExit(self, L"--gtest_filter=GdiPlus.ConcurrentFirstStartsAllSucceed", options, 60000), 0u);
    return;
  }
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      --waiting;
      while (waiting > 0) std::this_thread::yield();  // all start together
      if (StartGdiPlusOnce()) ++started;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(started, kThreads);
  EXPECT_TRUE(StartGdiPlusOnce());
}

// The colour of one pixel of a bitmap, read through a 32-bit DIB.
Rgba PixelOf(HBITMAP bitmap, int x, int y) {
  BITMAP size{};
  ::GetObjectW(bitmap, sizeof size, &size);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.bmWidth;
  info.bmiHeader.biHeight = -size.bmHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(size_t(size.bmWidth) * size.bmHeight);
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, bitmap, 0, size.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  const uint32_t p = pixels[size_t(y) * size.bmWidth + x];
  return Rgba{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
}

TEST(GdiPlus, TransparentPartsRenderOpaqueOverBlack) {
  test::TempDir dir;
  // Thirds: transparent white, opaque red, half-transparent blue.
  test::RgbaImage picture(90, 40, Rgba{255, 255, 255, 0});
  picture.Fill(30, 0, 60, 40, Rgba{255, 0, 0, 255});
  picture.Fill(60, 0, 90, 40, Rgba{0, 0, 255, 128});
  test::WritePng(dir / "thirds.png", picture);

  const GdiPlusImage image(test::PathText(dir / "thirds.png"));
  ASSERT_TRUE(image.Loaded());
  EXPECT_EQ(image.Width(), 90);
  EXPECT_EQ(image.Height(), 40);
  const os::GdiObject rendered = RenderForScreen(image);
  ASSERT_TRUE(rendered);
  BITMAP size{};
  ::GetObjectW(rendered.Get(), sizeof size, &size);
  EXPECT_EQ(size.bmWidth, 90);
  EXPECT_EQ(size.bmHeight, 40);
  EXPECT_TRUE(test::Near(PixelOf(static_cast<HBITMAP>(rendered.Get()), 15, 20), Rgba{0, 0, 0}))
      << "transparent white is drawn over black, not shown see-through";
  EXPECT_TRUE(test::Near(PixelOf(static_cast<HBITMAP>(rendered.Get()), 45, 20), Rgba{255, 0, 0}));
  EXPECT_TRUE(test::Near(PixelOf(static_cast<HBITMAP>(rendered.Get()), 75, 20), Rgba{0, 0, 128}, 12));
  // Corners too: the flipped tiling keeps the interpolation from blending in the outside.
  EXPECT_TRUE(test::Near(PixelOf(static_cast<HBITMAP>(rendered.Get()), 89, 39), Rgba{0, 0, 128}, 12));
}

TEST(GdiPlus, WhatIsNoImageLoadsNothing) {
  test::TempDir dir;
  test::WriteFile(dir / "text.png", "this is not an image\n");
  test::WriteFile(dir / "empty.png", "");
  test::WriteFile(dir / "cut.png", test::EncodeSolidPng(50, 50, Rgba{1, 2, 3, 255}).substr(0, 40));
  const std::u16string long_path = test::PathText(dir.Path()) + u"\\" + std::u16string(1000, u'x') + u".png";
  for (const std::u16string& path :
       {test::PathText(dir / "text.png"), test::PathText(dir / "empty.png"), test::PathText(dir / "cut.png"),
        test::PathText(dir / "missing.png"), long_path, std::u16string()}) {
    const GdiPlusImage image(path);
    EXPECT_FALSE(image.Loaded()) << test::U8(path).substr(0, 80);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_FALSE(RenderForScreen(image));
  }
}

}  // namespace
}  // namespace zev
