// The splash screen of the Windows launcher, seen from outside: the launcher staged with the
// stand-in runtime, its own splash window found and measured, its message boxes read, and the
// calls the stand-in splashscreen.dll got read from the record it shares with the stand-in
// runtime. (What the window shows on the screen: splash_screen_test.cpp; "-nosplash" and bad
// images on both targets: e2e/splash_test.cpp.)
#include <gtest/gtest.h>

#include "splash_launch_win.h"

namespace zev::test {
namespace {

TEST(SplashE2E, DropShadowOnlyForExactlyTrue) {
  for (const char* shadow : {"true", "True", "TRUE", "yes", ""}) {
    SplashLaunch splash("zevtest.Hello");
    splash.Display("Splash Screen=" + splash.Picture() + "\nSplash Screen Shadow=" + shadow);
    splash.UseGate();
    const WinProcess process = splash.Start();
    HWND window = WaitForSplash(process);
    ASSERT_NE(window, nullptr) << shadow;
    EXPECT_EQ(::GetClassLongPtrW(window, GCL_STYLE), shadow == std::string("true") ? 0x00020808 : 0x00000808) << shadow;
    EXPECT_EQ(splash.FinishThroughTheGate(process).exit_code, kFailed) << shadow;
  }
}

// Message 215 comes from the Java main thread, through the lookup without the runtime's
// helper, while the splash shows.
TEST(SplashE2E, MainClassNotFoundBoxIsOwnedByTheSplash) {
  SplashLaunch splash("com.example.App", "no_boot_finder");
  splash.Display("Splash Screen=" + splash.Picture());
  const WinProcess process = splash.Start();
  HWND window = WaitForSplash(process);
  ASSERT_NE(window, nullptr);
  // A picture of the splash with the box in front of it (an owned window stays above its
  // owner when the owner is raised).
  if (WaitForDialog(process.Handle(), process.Id(), 20000)) {
    SaveWindowScreenshot(window, ScreenshotFolder() / "splash-owns-215.bmp");
  }
  const DialogSeen seen = AnswerDialog(process, 0, IDOK);
  EXPECT_EQ(seen.text, L"Could not find the main class com/example/App.\n");
  EXPECT_EQ(seen.owner, window);
  EXPECT_EQ(seen.exit_code, kFailed);
}

TEST(SplashE2E, MissingImageGivesAnEmptyWindowAndTheProgramStillStarts) {
  SplashLaunch gated("zevtest.Hello");
  gated.Display("Splash Screen=C:\\no\\such\\splash.png");
  gated.UseGate();
  const WinProcess process = gated.Start();
  HWND window = WaitForSplash(process);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(RectOf(window), "960,540,960,540") << "0 x 0 at the centre";
  EXPECT_EQ(gated.FinishThroughTheGate(process).exit_code, kFailed);

  SplashLaunch splash("zevtest.Hello");
  splash.Display("Splash Screen=C:\\no\\such\\splash.png");
  EXPECT_EQ(splash.Run(), std::optional<uint32_t>(0u));
  EXPECT_TRUE(RecordHas(splash.Record(), "main zevtest/Hello")) << splash.Record();
}

TEST(SplashE2E, ExceptionEscapingMainClosesTheSplashBeforeTheDialog) {
  SplashLaunch splash("zevtest.Throw", "full", "Failure Check=Yes");
  splash.Display("Splash Screen=" + splash.Picture());
  const WinProcess process = splash.Start();
  HWND dialog = WaitForDialog(process.Handle(), process.Id(), 20000);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(WindowText(dialog), L"Java Exception");
  EXPECT_TRUE(SplashWindowsOf(process.Id()).empty()) << "the splash window is destroyed before the dialog shows";
  SaveScreenshot(ScreenshotFolder() / "splash-gone-before-exception.bmp");
  PressButton(dialog, IDOK);  // Ignore
  ASSERT_TRUE(process.Wait(30000));
  EXPECT_EQ(process.ExitCode(), 1u) << "the program failed, and the exit code says so";
}

std::string NativeCalls(const std::string& image) {
  return "SplashInit\nSplashLoadFile [" + image + "]\nSplashSetFileJarName [" + image + "] (null)\n";
}

TEST(SplashE2E, NativeSplashGetsItsCallsInOrderAndIsClosedOnceAfterTheVm) {
  SplashLaunch splash("zevtest.Hello");
  const std::string image = splash.PreferNative("complete");
  ASSERT_EQ(splash.Run(), std::optional<uint32_t>(0u));
  const std::string record = splash.Record();
  const size_t calls = record.find(NativeCalls(image));
  const size_t main = record.find("main zevtest/Hello");
  const size_t destroyed = record.find("DestroyJavaVM");
  const size_t closed = record.find("SplashClose");
  ASSERT_NE(calls, std::string::npos) << record;
  EXPECT_EQ(calls, 0u) << "the splash comes before anything of the VM\n" << record;
  EXPECT_LT(main, destroyed) << record;
  EXPECT_LT(destroyed, closed) << "SplashClose after the VM is destroyed\n" << record;
  EXPECT_EQ(Count(record, "SplashClose"), 1u) << record;
}

TEST(SplashE2E, NativeSplashIsClosedOnceWhenTheStartFails) {
  // The main class is not found (215), and the VM cannot be created (203).
  SplashLaunch missing("com.example.App", "no_boot_finder");
  const std::string image = missing.PreferNative("complete");
  const DialogSeen seen = AnswerDialog(missing.Start(), 0, IDOK);
  EXPECT_EQ(seen.text, L"Could not find the main class com/example/App.\n");
  EXPECT_EQ(seen.exit_code, kFailed);
  EXPECT_TRUE(RecordHas(missing.Record(), NativeCalls(image))) << missing.Record();
  EXPECT_EQ(Count(missing.Record(), "SplashClose"), 1u) << missing.Record();

  SplashLaunch gated("zevtest.Hello");
  const std::string gated_image = gated.PreferNative("complete");
  gated.UseGate();
  const WinProcess process = gated.Start();
  const DialogSeen failed = gated.FinishThroughTheGate(process);
  EXPECT_EQ(failed.text, k203);
  EXPECT_EQ(failed.owner, nullptr) << "no window of the launcher's own to own the box";
  EXPECT_EQ(failed.exit_code, kFailed);
  EXPECT_EQ(gated.Record(), NativeCalls(gated_image) + "SplashClose\n");
}

// A splash library that lacks an entry: without one of the first three the launcher's own
// window shows (SplashClose, when there, is still called once at the end); without
// SplashClose the native splash shows and nothing closes it but the runtime.
TEST(SplashE2E, SplashLibrariesLackingEntries) {
  struct Case {
    const char* variant;
    bool own_window;
    bool closed;
  };
  for (const Case& c : {Case{"without_init", true, true}, Case{"without_load_file", true, true},
                        Case{"without_set_file_jar_name", true, true}, Case{"without_close", false, false}}) {
    SplashLaunch gated("zevtest.Hello");
    gated.PreferNative(c.variant);
    gated.UseGate();
    const WinProcess process = gated.Start();
    if (c.own_window) {
      EXPECT_NE(WaitForSplash(process), nullptr) << c.variant;
    } else {
      EXPECT_TRUE(SplashWindowsOf(process.Id()).empty()) << c.variant;
    }
    EXPECT_EQ(gated.FinishThroughTheGate(process).exit_code, kFailed) << c.variant;
    const std::string record = gated.Record();
    EXPECT_EQ(RecordHas(record, "SplashInit"), !c.own_window) << c.variant << "\n" << record;
    EXPECT_EQ(Count(record, "SplashClose"), c.closed ? 1u : 0u) << c.variant << "\n" << record;

    SplashLaunch splash("zevtest.Hello");
    splash.PreferNative(c.variant);
    EXPECT_EQ(splash.Run(), std::optional<uint32_t>(0u)) << c.variant;
    EXPECT_TRUE(RecordHas(splash.Record(), "main zevtest/Hello")) << c.variant;
  }
}

// The runtime's splash library may import from jvm.dll, which is in bin\server\, off the
// search path; it loads because the launcher loads the JVM library first.
TEST(SplashE2E, SplashLibraryThatImportsFromTheJvmLibrary) {
  SplashLaunch splash("zevtest.Hello");
  const std::string image = splash.PreferNative("needs_jvm");
  ASSERT_EQ(splash.Run(), std::optional<uint32_t>(0u));
  EXPECT_TRUE(RecordHas(splash.Record(), NativeCalls(image))) << splash.Record();
  EXPECT_EQ(Count(splash.Record(), "SplashClose"), 1u) << splash.Record();
}

// The runtime's splash library, like its jvm.dll, imports DLLs of the runtime's bin folder;
// one of that name in the current directory (which ends the process with 77) is never
// loaded in their place.
TEST(SplashE2E, TheSplashLibrarysDependenciesNeverComeFromTheCurrentDirectory) {
  const fs::path standin = ZEV_STANDIN_DIR;
  SplashLaunch splash("zevtest.Hello");
  const std::string image = splash.PreferNative("needs_runtime_dll");
  fs::copy_file(standin / "zevrt" / "zevrt.dll", splash.Runtime() / "bin" / "zevrt.dll");
  const fs::path current = splash.Runtime().parent_path() / "current";
  fs::create_directory(current);
  fs::copy_file(standin / "zevrt" / "planted" / "zevrt.dll", current / "zevrt.dll");
  splash.Options().working_directory = current;
  ASSERT_EQ(splash.Run(), std::optional<uint32_t>(0u)) << "77: the planted zevrt.dll was loaded";
  EXPECT_TRUE(RecordHas(splash.Record(), "zev_runtime_dependency 42\n" + NativeCalls(image))) << splash.Record();
}

// The launcher's own window stays away too; the native splash with "-nosplash", "/nosplash"
// and "Cmd": e2e/splash_test.cpp.
TEST(SplashE2E, NoSplashArgumentSuppressesTheOwnWindow) {
  SplashLaunch gated("zevtest.Hello");
  gated.Display("Splash Screen=" + gated.Picture());
  gated.UseGate();
  const WinProcess process = gated.Start(L"-nosplash");
  const DialogSeen seen = gated.FinishThroughTheGate(process);
  EXPECT_EQ(seen.text, k203);
  EXPECT_EQ(seen.owner, nullptr) << "no splash window was there to own the box";
  EXPECT_EQ(seen.exit_code, kFailed);
}

}  // namespace
}  // namespace zev::test
