// LauncherApp: the one application object of the process. Its fields are grouped by the
// subsystem that writes them; each subsystem's steps take the narrowest group they need.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "config/launcher_configuration.h"
#include "instance/single_instance.h"
#include "jvm/java_main.h"
#include "jvm/jvm_library.h"
#include "options/jvm_options.h"
#include "runtime/discovery.h"
#include "splash/splash.h"

namespace zev {

// Receives the VM's exit and abort hooks when installed; the launcher itself installs none.
class VmExitListener {
 public:
  virtual ~VmExitListener() = default;
  virtual void Exit(int32_t code) = 0;
  virtual void Abort() = 0;
};

struct LauncherApp {
  LauncherApp();
  ~LauncherApp();  // the shut-down sequence
  LauncherApp(const LauncherApp&) = delete;
  LauncherApp& operator=(const LauncherApp&) = delete;

  // The one LauncherApp of the process, for the VM's hooks; null before and after it lives.
  static LauncherApp* Current();

  // Everything that must be known before a runtime is touched. False ends the process
  // with -1.
  bool Init();
  // Hands over, waits for a first instance, or runs the Java program; the exit code.
  int32_t Run();

  std::atomic<VmExitListener*> vm_exit_listener{nullptr};
  std::vector<std::u16string> java_arguments;  // command line words, then the "Cmd" words
  LauncherSettings settings;                   // read at start-up
  JvmState jvm;                                // the VM, once the Java main thread created it
  SingleInstanceGuard instance;                // reads settings and jvm, so declared after them
  RuntimeChoice runtime;                       // discovery result
  SplashState splash;
  JvmEntryPoints jvm_entries;
  JavaLaunch launch;                           // option list, output settings, stack size
};

// The process entry's work: exit code = Init ? Run : -1, with the LauncherApp destroyed
// before the code is returned.
int32_t RunLauncher();

}  // namespace zev
