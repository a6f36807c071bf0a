// Which libraries of windows the launcher loads, and from where. The executable imports none
// of them: a start that shows no window loads none, the own splash window loads GDI+ when
// it is about to be shown, and never one of that name from the launcher's folder.
#include <gtest/gtest.h>

#include "splash_launch_win.h"
#include "support/planted_libraries_win.h"
#include "support/png_image.h"

namespace zev::test {
namespace {

const std::vector<std::wstring> kWindowingLibraries = {L"comctl32.dll", L"gdiplus.dll", L"ole32.dll", L"shell32.dll"};
// The two that Windows would take from the launcher's folder (the others are known DLLs,
// always taken from the system folder).
const std::vector<std::wstring> kPlantable = {L"comctl32.dll", L"gdiplus.dll"};

// The stand-in runtime records VM creation and then waits ZEV_STANDIN_CREATE_DELAY
// milliseconds: the moment to look at the launcher's modules.
std::vector<std::wstring> ModulesAtVmCreation(const StandinLaunch& launch, const WinProcess& process) {
  for (int waited = 0; waited < 20000; waited += 20) {
    if (launch.Record().find("JNI_CreateJavaVM version=") != std::string::npos) return LoadedModules(process.Handle());
    if (process.Wait(20)) break;
  }
  ADD_FAILURE() << "the launcher did not reach JNI_CreateJavaVM: " << launch.Record();
  return {};
}

uint32_t ExitCodeOf(const WinProcess& process) {
  if (process.Wait(30000)) return process.ExitCode();
  process.Kill();
  return 0xDEADBEEF;
}

TEST(WindowingLibrariesE2E, AStartThatShowsNoWindowLoadsNone) {
  StandinLaunch launch("zevtest.Hello");
  launch.Options().environment[L"ZEV_STANDIN_CREATE_DELAY"] = L"1000";
  const WinProcess process = launch.Start();
  const std::vector<std::wstring> modules = ModulesAtVmCreation(launch, process);
  EXPECT_NE(ModuleNamed(modules, L"kernel32.dll"), L"") << "the module list was read";
  for (const std::wstring& library : kWindowingLibraries) {
    EXPECT_EQ(ModuleNamed(modules, library), L"") << "loaded " << ModuleNamed(modules, library);
  }
  EXPECT_EQ(ExitCodeOf(process), 0u);
}

// Libraries of those names beside the launcher, which Wine is told to prefer there, are
// never loaded: the splash window gets the system's GDI+. The runtime's jvm.dll is the gate
// stand-in, which holds the launcher at VM creation while the splash shows, then fails it.
TEST(WindowingLibrariesE2E, TheSplashWindowTakesGdiPlusFromTheSystemNeverFromBesideTheLauncher) {
  StandinLaunch launch("zevtest.Hello", "full", "", "", "planted");
  const fs::path picture = launch.Launcher().Root() / "splash.png";
  WritePng(picture, SplashTestPicture());
  launch.Launcher().WriteIni(ReadFile(launch.Launcher().Ini()) + "\n[Display]\nSplash Screen=" + picture.string() +
                             "\n");
  fs::copy_file(kSplashStandins / "gate_jvm" / "jvm.dll", launch.Runtime() / "bin" / "server" / "jvm.dll",
                fs::copy_options::overwrite_existing);
  const fs::path gate = launch.Launcher().Root() / "gate-open";
  launch.Options().environment[L"ZEV_GATE_OPEN"] = gate.wstring();
  const PlantedLibraries planted(launch.Launcher().Executable(), kPlantable);
  const WinProcess process = launch.Start();
  ASSERT_NE(WaitForSplash(process), nullptr) << "exit code " << process.ExitCode();
  const std::vector<std::wstring> modules = LoadedModules(process.Handle());
  EXPECT_NE(ModuleNamed(modules, L"gdiplus.dll"), L"") << "the splash window uses GDI+";
  std::wstring folder = launch.Launcher().Folder().wstring();
  for (auto& c : folder) c = static_cast<wchar_t>(::towlower(c));
  for (const std::wstring& path : modules) {
    if (path.ends_with(L".dll")) {
      EXPECT_NE(path.substr(0, path.rfind(L'\\')), folder) << "loaded " << path;
    }
  }
  WriteFile(gate, "open");
  EXPECT_EQ(AnswerDialog(process, 0, IDOK).exit_code, kFailed) << "77: a planted library was loaded";
}

}  // namespace
}  // namespace zev::test
