// zevlaunch-brand --dpi-awareness: the manifest of each mode as Windows reads it, what the
// runtime inside the process finds, and the launcher's windows at 144 DPI (Wine's LogPixels;
// Xvfb itself stays at 96) in per-monitor-v2 mode: the splash scaled by 144 / 96, the
// dialogs and message boxes in their larger fonts (screenshots). In per-monitor mode the
// launcher follows a change of DPI itself: the splash and a dialog are sent WM_DPICHANGED.
// The test changes the prefix's DPI, so it runs alone.
#include <gtest/gtest.h>

#include <cmath>

#include "splash_launch_win.h"
#include "support/brand_tool_win.h"
#include "support/registry_fixture_win.h"
#include "support/resources_win.h"

namespace zev::test {
namespace {

constexpr int kExceptionTrace = 208;  // the trace control of the "Java Exception" dialog

// Wine's DPI for the programs started while the object lives, then the old one again.
class ScopedLogPixels {
 public:
  explicit ScopedLogPixels(DWORD dpi) {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                      nullptr);
    DWORD size = sizeof old_;
    had_ = ::RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
           ERROR_SUCCESS;
    ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  ~ScopedLogPixels() {
    if (had_) {
      ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    } else {
      ::RegDeleteValueW(key_, L"LogPixels");
    }
    ::RegCloseKey(key_);
  }
  ScopedLogPixels(const ScopedLogPixels&) = delete;
  ScopedLogPixels& operator=(const ScopedLogPixels&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool had_ = false;
};

bool UnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

SIZE SizeOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

LONG FontHeight(HWND control) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return std::labs(font.lfHeight);
}

// WM_DPICHANGED as Windows sends it when a window moves to a monitor of `dpi`: the new DPI
// and the suggested rectangle, which lives in the window's process.
void SendDpiChanged(const WinProcess& process, HWND window, UINT dpi) {
  RECT suggested{};
  ::GetWindowRect(window, &suggested);
  void* remote =
      ::VirtualAllocEx(process.Handle(), nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(remote, nullptr);
  ASSERT_TRUE(::WriteProcessMemory(process.Handle(), remote, &suggested, sizeof suggested, nullptr));
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
}

struct Mode {
  const wchar_t* option;
  const char* aware;       // the dpiAware element's text
  const char* awareness;   // the dpiAwareness element's text; nullptr: none
  int expected_awareness;  // GetAwarenessFromDpiAwarenessContext in the process
};

const Mode kModes[] = {{L"unaware", "false", nullptr, 0},
                       {L"system", "true", nullptr, 1},
                       {L"per-monitor", "true/PM", "PerMonitor", 2},
                       {L"per-monitor-v2", "true/PM", "PerMonitorV2, PerMonitor", 2}};

std::string Element(const std::string& name, const std::string& year, const std::string& text) {
  return "<" + name + " xmlns=\"http://schemas.microsoft.com/SMI/" + year + "/WindowsSettings\">" + text + "</" + name +
         ">";
}

TEST(DpiAwareness, EachModesManifestAndWhatTheRuntimeFinds) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.aware);
    StandinLaunch launch("zevtest.Hello");
    ASSERT_TRUE(BrandInPlace(launch.Launcher().Executable(), {L"--dpi-awareness", mode.option}));
    const std::string manifest =
        LoadResource(launch.Launcher().Executable(), RT_MANIFEST, MAKEINTRESOURCEW(1), 0).value_or("");
    EXPECT_NE(manifest.find(Element("dpiAware", "2005", mode.aware)), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("<dpiAwareness") != std::string::npos, mode.awareness != nullptr) << manifest;
    if (mode.awareness) {
      EXPECT_NE(manifest.find(Element("dpiAwareness", "2016", mode.awareness)), std::string::npos) << manifest;
    }
    ASSERT_EQ(launch.Run(), 0u) << "the launcher starts with the manifest";
    // Wine 8 makes every process per-monitor aware, whatever its manifest says.
    const int expected = UnderWine() ? 2 : mode.expected_awareness;
    EXPECT_TRUE(RecordHas(launch.Record(), " awareness=" + std::to_string(expected) + " ")) << launch.Record();
  }
}

class AtHighDpi : public ::testing::Test {
 protected:
  static void Brand(const StagedLauncher& launcher, const wchar_t* mode) {
    ASSERT_TRUE(BrandInPlace(launcher.Executable(), {L"--dpi-awareness", mode}));
  }
  // Starts a launcher branded for `mode` whose splash holds it in VM creation until the gate
  // opens.
  static WinProcess StartGatedSplash(SplashLaunch& splash, const wchar_t* mode) {
    Brand(splash.Launcher(), mode);
    splash.Display("Splash Screen=" + splash.Picture());
    splash.UseGate();
    return splash.Start();
  }
};

TEST_F(AtHighDpi, TheSplashIsScaledByTheMonitorsDpiAndTheBoxesFollow) {
  const ScopedLogPixels dpi(144);
  SplashLaunch splash("zevtest.Hello");
  const WinProcess process = StartGatedSplash(splash, L"per-monitor-v2");
  HWND window = WaitForSplash(process);
  ASSERT_NE(window, nullptr);
  const RgbaImage picture = SplashTestPicture();
  const SIZE size = SizeOf(window);
  EXPECT_EQ(size.cx, static_cast<LONG>(picture.width * 3 / 2)) << RectOf(window);
  EXPECT_EQ(size.cy, static_cast<LONG>(picture.height * 3 / 2)) << RectOf(window);
  const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  RECT at{};
  ::GetWindowRect(window, &at);
  EXPECT_LE(std::abs((at.left + at.right) - screen.right), 1) << "centred: " << RectOf(window);
  SaveScreenshot(ScreenshotFolder() / "dpi144-splash.bmp");
  WriteFile(splash.Launcher().Root() / "gate-open", "open");
  HWND box = WaitForDialog(process.Handle(), process.Id());
  ASSERT_NE(box, nullptr);
  SaveWindowScreenshot(box, ScreenshotFolder() / "dpi144-message-box.bmp");
  PressButton(box, IDOK);
  EXPECT_TRUE(process.Wait(30000));
}

bool IsExceptionDialog(HWND window) { return Control(window, kExceptionTrace) != nullptr; }
bool IsJreDialog(HWND window) { return ClassName(window) == L"#32770" && Control(window, 202) != nullptr; }

// The size of the dialog the process shows, photographed as `name`, then answered with
// `button`; 0 x 0 when none appears.
SIZE AnswerAndMeasure(const WinProcess& process, bool (*match)(HWND), const std::string& name, int button) {
  HWND dialog = WaitForWindow(process.Handle(), process.Id(), match, 30000);
  EXPECT_NE(dialog, nullptr) << name;
  if (!dialog) return {};
  const SIZE size = SizeOf(dialog);
  SaveWindowScreenshot(dialog, ScreenshotFolder() / (name + ".bmp"));
  PressButton(dialog, button);
  EXPECT_TRUE(process.Wait(30000));
  return size;
}

// The same dialogs at 96 and at 144 DPI: larger in the ratio of the fonts.
TEST_F(AtHighDpi, TheDialogsGrowWithTheDpi) {
  struct Seen {
    SIZE exception{}, jre{};
  };
  auto look = [](DWORD dpi_value) {
    const ScopedLogPixels dpi(dpi_value);
    const std::string prefix = "dpi" + std::to_string(dpi_value);
    Seen seen;
    StandinLaunch launch("zevtest.Throw", "full", "", "Failure Check=Yes");
    Brand(launch.Launcher(), L"per-monitor-v2");
    seen.exception = AnswerAndMeasure(launch.Start(), IsExceptionDialog, prefix + "-java-exception", IDOK);
    RuntimeRegistryFixture registry;
    StagedLauncher launcher("tool");
    Brand(launcher, L"per-monitor-v2");
    launcher.WriteIni("[Java Runtime Environment]\r\nMain Class=app.Main\r\n");
    TempDir appdata;
    WinProcessOptions options;
    options.environment[L"APPDATA"] = appdata.Path().wstring();
    seen.jre = AnswerAndMeasure(StartProcess(launcher.Executable(), L"", options), IsJreDialog,
                                prefix + "-jre-not-found", IDCANCEL);
    return seen;
  };
  const Seen normal = look(96);
  const Seen high = look(144);
  for (auto [before, after] : {std::pair{normal.exception, high.exception}, std::pair{normal.jre, high.jre}}) {
    ASSERT_GT(before.cx, 0);
    EXPECT_NEAR(static_cast<double>(after.cx) / before.cx, 1.5, 0.2) << before.cx << " -> " << after.cx;
    EXPECT_NEAR(static_cast<double>(after.cy) / before.cy, 1.5, 0.25) << before.cy << " -> " << after.cy;
  }
}

// Per-monitor (v1): Windows leaves the scaling to the program.
TEST_F(AtHighDpi, InPerMonitorModeTheLauncherFollowsAChangeOfDpi) {
  SplashLaunch splash("zevtest.Hello");
  const WinProcess gated = StartGatedSplash(splash, L"per-monitor");
  HWND window = WaitForSplash(gated);
  ASSERT_NE(window, nullptr);
  const SIZE before = SizeOf(window);
  SendDpiChanged(gated, window, 144);
  EXPECT_EQ(SizeOf(window).cx, before.cx * 3 / 2) << RectOf(window);
  EXPECT_EQ(SizeOf(window).cy, before.cy * 3 / 2) << RectOf(window);
  EXPECT_EQ(splash.FinishThroughTheGate(gated).exit_code, kFailed);

  StandinLaunch launch("zevtest.Throw", "full", "", "Failure Check=Yes");
  Brand(launch.Launcher(), L"per-monitor");
  WinProcess process = launch.Start();
  HWND dialog = WaitForWindow(process.Handle(), process.Id(), IsExceptionDialog, 30000);
  ASSERT_NE(dialog, nullptr);
  const SIZE dialog_before = SizeOf(dialog);
  const LONG font_before = FontHeight(Control(dialog, kExceptionTrace));
  RECT trace_before{};
  ::GetWindowRect(Control(dialog, kExceptionTrace), &trace_before);
  SendDpiChanged(process, dialog, 144);
  RECT trace_after{};
  ::GetWindowRect(Control(dialog, kExceptionTrace), &trace_after);
  EXPECT_NEAR(static_cast<double>(SizeOf(dialog).cx) / dialog_before.cx, 1.5, 0.1);
  EXPECT_NEAR(static_cast<double>(trace_after.right - trace_after.left) / (trace_before.right - trace_before.left), 1.5,
              0.05);
  EXPECT_EQ(FontHeight(Control(dialog, kExceptionTrace)), font_before * 3 / 2);
  SaveWindowScreenshot(dialog, ScreenshotFolder() / "dpi-changed-java-exception.bmp");
  PressButton(dialog, IDOK);
  EXPECT_TRUE(process.Wait(30000));
}

}  // namespace
}  // namespace zev::test
