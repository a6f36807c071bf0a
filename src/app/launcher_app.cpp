#include "app/launcher_app.h"

#include "app/command_line.h"
#include "app/hand_over.h"
#include "app/paths.h"
#include "app/remembered_runtime.h"
#include "options/library_path.h"
#include "os/locale.h"

namespace zev {

namespace {
std::atomic<LauncherApp*> current_app{nullptr};
}

LauncherApp::LauncherApp() { current_app = this; }

LauncherApp::~LauncherApp() {
  CloseSplashWindow(splash);
  DestroyJavaVm(jvm);
  instance.TearDown();
  splash.native_closer.Invoke();
  current_app = nullptr;
}

LauncherApp* LauncherApp::Current() { return current_app; }

bool LauncherApp::Init() {
  java_arguments = JavaArgumentsFromCommandLine();
  if (!ReadLauncherConfiguration(settings)) return false;
  if (!instance.SetUp(settings, java_arguments, jvm)) return false;
  if (instance.IsLaterInstance()) return true;
  if (settings.override_working_dir) ApplyWorkingFolder();
  if (!DiscoverRuntime(settings, runtime)) return false;
  if (runtime.chosen_by_user) RememberChosenRuntime(settings, runtime.chosen_folder);
  return true;
}

int32_t LauncherApp::Run() {
  if (runtime.hand_over) return HandOverToPairedLauncher(settings);
  if (instance.IsLaterInstance()) return instance.WaitForAnswer();
  PrepareLibraryPathAndEnvironment(settings, runtime.jvm_library_path, launch.options);
  if (!HasNoSplashArgument(java_arguments) && !StartSplash(splash, runtime.jvm_library_path)) return 0;
  if (!LoadJvmLibrary(runtime.jvm_library_path, jvm_entries)) return -1;
  AssembleJvmOptions(launch, java_arguments);  // a missing class path has been reported; go on
  if (StartJavaMainThread(*this) == 0) return 0;
  splash.native_closer.Invoke();
  return -1;
}

int32_t RunLauncher() {
  LauncherApp app;
  os::UseSystemDefaultLocale();
  return app.Init() ? app.Run() : -1;
}

}  // namespace zev
