// LauncherApp: the one application object of the process, and the spine of a start. Its
// fields are grouped by the subsystem that fills them; each step is given the launch
// context and the narrowest group it needs, returns what it decided, and the spine shows
// each failure once, in the order the launch reaches it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/launch_context.h"
#include "config/launcher_configuration.h"
#include "instance/single_instance.h"
#include "jvm/java_main.h"
#include "jvm/jvm_library.h"
#include "options/jvm_options.h"
#include "runtime/discovery.h"
#include "splash/splash.h"

namespace zev {

struct LauncherApp {
  LauncherApp() = default;
  ~LauncherApp();  // the shut-down sequence
  LauncherApp(const LauncherApp&) = delete;
  LauncherApp& operator=(const LauncherApp&) = delete;

  // Everything that must be known before a runtime is touched. False ends the process
  // with -1.
  bool Init();
  // Hands over, waits for a first instance, or runs the Java program; the exit code.
  int32_t Run();

  LaunchContext context;                       // derived once, from the module path
  std::vector<std::u16string> java_arguments;  // command line words, then the "Cmd" words
  LauncherSettings settings;                   // read at start-up
  JvmState jvm;                                // the VM, once the Java main thread created it
  SingleInstanceGuard instance;
  RuntimeChoice runtime;                       // discovery result
  SplashState splash;
  JvmEntryPoints jvm_entries;
  JavaLaunch launch;                           // option list, output settings, stack size

 private:
  bool DeriveLaunchContext();
  int32_t RunJavaProgram();
  int32_t RefuseHandOverAsService();
  void AddClassDataSharing();
  JavaMainCallbacks MainThreadCallbacks();
};

// The process entry's work: exit code = Init ? Run : -1, with the LauncherApp destroyed
// before the code is returned.
int32_t RunLauncher();

}  // namespace zev
