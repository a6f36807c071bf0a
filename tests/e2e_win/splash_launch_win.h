// Staging the launcher with the stand-in runtime for the splash tests, and finding its
// splash window. Where a test must look at the splash while the launcher runs, the runtime's
// jvm.dll is the "gate" stand-in, which holds the launcher in JNI_CreateJavaVM until the test
// opens the gate and then fails VM creation (message 203, exit -1).
#pragma once
#include <string>
#include <vector>

#include "jvm_launch_win.h"
#include "support/png_image.h"

namespace zev::test {

inline constexpr wchar_t kSplashClass[] = L"SplashScreenWindow";
inline constexpr uint32_t kFailed = 0xFFFFFFFFu;
inline const fs::path kSplashStandins = fs::path(ZEV_TEST_BINARY_DIR) / "standin" / "splash";

// The splash windows of a process, shown or not.
struct SplashSearch {
  DWORD process_id;
  std::vector<HWND> found;

  static BOOL CALLBACK Visit(HWND window, LPARAM parameter) {
    auto* s = reinterpret_cast<SplashSearch*>(parameter);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == s->process_id && ClassName(window) == kSplashClass) s->found.push_back(window);
    return TRUE;
  }
};

inline std::vector<HWND> SplashWindowsOf(DWORD process_id) {
  SplashSearch search{process_id, {}};
  ::EnumWindows(SplashSearch::Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline HWND WaitForSplash(const WinProcess& process) {
  return WaitForWindow(
      process.Handle(), process.Id(), [](HWND w) { return ClassName(w) == kSplashClass; }, 20000);
}

// The window's rectangle as "left,top,right,bottom".
inline std::string RectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

inline size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A launcher with the stand-in runtime and a [Display] section. The stand-in runtime and the
// stand-in splash library write one record, so it shows the order of their calls.
class SplashLaunch {
 public:
  explicit SplashLaunch(const std::string& main_class, const std::string& variant = "full",
                        const std::string& application_lines = "")
      : launch_(main_class, variant, "", application_lines) {
    launch_.Options().environment[L"ZEV_SPLASH_RECORD"] = launch_.RecordPath().wstring();
  }

  // Adds the [Display] section to the INI file.
  void Display(const std::string& lines) const {
    launch_.Launcher().WriteIni(ReadFile(launch_.Launcher().Ini()) + "\n[Display]\n" + lines + "\n");
  }
  // Writes SplashTestPicture beside the launcher; its path.
  std::string Picture() const {
    const fs::path path = launch_.Launcher().Root() / "splash.png";
    WritePng(path, SplashTestPicture());
    return path.string();
  }
  // The runtime's jvm.dll becomes the gate: VM creation waits for FinishThroughTheGate,
  // then fails.
  void UseGate() {
    fs::copy_file(kSplashStandins / "gate_jvm" / "jvm.dll", launch_.Runtime() / "bin" / "server" / "jvm.dll",
                  fs::copy_options::overwrite_existing);
    launch_.Options().environment[L"ZEV_GATE_OPEN"] = GateFile().wstring();
  }
  // The picture shown through a stand-in splashscreen.dll of a variant in the runtime's bin
  // folder ("Preffer Native Splash Screen"); the picture's path.
  std::string PreferNative(const std::string& variant) const {
    InstallSplashLibrary(variant);
    const std::string image = Picture();
    Display("Splash Screen=" + image + "\nPreffer Native Splash Screen=Yes");
    return image;
  }

  WinProcess Start(const std::wstring& arguments = L"") const { return launch_.Start(arguments); }
  std::optional<uint32_t> Run(const std::wstring& arguments = L"", DWORD timeout_ms = 30000) {
    return RunToExit(launch_.Launcher().Executable(), arguments, launch_.Options(), timeout_ms);
  }
  std::string Record() const { return launch_.Record(); }
  fs::path Runtime() const { return launch_.Runtime(); }
  const StagedLauncher& Launcher() const { return launch_.Launcher(); }
  WinProcessOptions& Options() { return launch_.Options(); }

  // Opens the gate and answers the 203 box that follows.
  DialogSeen FinishThroughTheGate(const WinProcess& process) const {
    WriteFile(GateFile(), "open");
    return AnswerDialog(process, 0, IDOK);
  }

 private:
  // A stand-in splashscreen.dll of a variant in the runtime's bin folder.
  void InstallSplashLibrary(const std::string& variant) const {
    fs::copy_file(kSplashStandins / variant / "splashscreen.dll", launch_.Runtime() / "bin" / "splashscreen.dll",
                  fs::copy_options::overwrite_existing);
  }
  fs::path GateFile() const { return launch_.Launcher().Root() / "gate-open"; }
  StandinLaunch launch_;
};

inline const std::wstring k203 = L"JNI exception: failed to create the Java VM\nReason: unknown.\n";

}  // namespace zev::test
