// The "Java Exception" dialog itself: shown on a thread of the test, found, read, resized
// and answered from the test's own thread.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "dialog_ids.h"
#include "jvm/exception_dialog.h"
#include "os/win32.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev {
namespace {

using test::U16;

const std::u16string kTrace =
    U16("java.lang.IllegalStateException: Fehler \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93 \xE4\xBE\x8B\xE5\xA4\x96\n"
        "\tat zevtest.Throw.main(Throw.java:7)\n");

struct OpenDialog {
  std::future<bool> answer;
  HWND window = nullptr;
};

OpenDialog ShowOnThread() {
  OpenDialog open;
  open.answer = std::async(std::launch::async, [] { return AskToStopAfterException(kTrace); });
  open.window = test::WaitForWindow(
      ::GetCurrentProcess(), ::GetCurrentProcessId(), [](HWND w) { return test::WindowText(w) == L"Java Exception"; },
      10000);
  return open;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

TEST(ExceptionDialogTest, ShowsTheTraceReadOnlyWithItsTextsAndIgnoreCarriesOn) {
  OpenDialog open = ShowOnThread();
  ASSERT_NE(open.window, nullptr);
  const HWND trace = test::Control(open.window, ZEV_IDC_EXCEPTION_TRACE);
  EXPECT_EQ(test::WindowText(trace),
            L"java.lang.IllegalStateException: Fehler \u00e4\u00f6\u00fc \u2713 \u4f8b\u5916\r\n"
            L"\tat zevtest.Throw.main(Throw.java:7)\r\n");
  EXPECT_TRUE(::GetWindowLongW(trace, GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(::GetWindowLongW(trace, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(test::WindowText(test::Control(open.window, ZEV_IDC_EXCEPTION_FRAME)), L"Uncaught Exception");
  EXPECT_EQ(test::WindowText(test::Control(open.window, ZEV_IDC_EXCEPTION_HEADING)),
            L"The java process has thrown the following uncaught exception:");
  // The frame around the trace is a button too.
  EXPECT_EQ(test::ButtonTexts(open.window), (std::vector<std::wstring>{L"Ignore", L"Stop", L"Uncaught Exception"}));
  EXPECT_TRUE(::GetWindowLongW(test::Control(open.window, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_NE(::SendMessageW(test::Control(open.window, ZEV_IDC_EXCEPTION_ICON), STM_GETICON, 0, 0), 0);
  test::SaveScreenshot(test::ScreenshotFolder() / "exception-dialog-en.bmp");
  test::PressButton(open.window, IDOK);
  ASSERT_EQ(open.answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(open.answer.get());
}

TEST(ExceptionDialogTest, StopAndTheCloseBoxBothStop) {
  OpenDialog open = ShowOnThread();
  ASSERT_NE(open.window, nullptr);
  test::PressButton(open.window, IDCANCEL);
  ASSERT_EQ(open.answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(open.answer.get());
  OpenDialog closed = ShowOnThread();
  ASSERT_NE(closed.window, nullptr);
  ::PostMessageW(closed.window, WM_CLOSE, 0, 0);
  ASSERT_EQ(closed.answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(closed.answer.get());
}

// Enlarged, the trace box and the frame grow and the buttons follow the corner; the first
// size is the smallest the user can make it.
TEST(ExceptionDialogTest, ResizingGrowsTheTraceAndKeepsTheFirstSizeAsMinimum) {
  OpenDialog open = ShowOnThread();
  ASSERT_NE(open.window, nullptr);
  EXPECT_TRUE(::GetWindowLongW(open.window, GWL_STYLE) & WS_THICKFRAME);
  const RECT first = WindowRect(open.window);
  const RECT trace_before = WindowRect(test::Control(open.window, ZEV_IDC_EXCEPTION_TRACE));
  const RECT stop_before = WindowRect(test::Control(open.window, IDCANCEL));
  ::SetWindowPos(open.window, nullptr, 0, 0, first.right - first.left + 200, first.bottom - first.top + 100,
                 SWP_NOMOVE | SWP_NOZORDER);
  const RECT trace_after = WindowRect(test::Control(open.window, ZEV_IDC_EXCEPTION_TRACE));
  const RECT stop_after = WindowRect(test::Control(open.window, IDCANCEL));
  EXPECT_EQ(trace_after.right - trace_after.left, trace_before.right - trace_before.left + 200);
  EXPECT_EQ(trace_after.bottom - trace_after.top, trace_before.bottom - trace_before.top + 100);
  EXPECT_EQ(stop_after.left - first.left, stop_before.left - first.left + 200);
  EXPECT_EQ(stop_after.top - first.top, stop_before.top - first.top + 100);
  MINMAXINFO limits{};
  ::SendMessageW(open.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, first.right - first.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, first.bottom - first.top);
  test::PressButton(open.window, IDOK);
  open.answer.wait();
}

}  // namespace
}  // namespace zev
