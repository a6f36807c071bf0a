// LauncherApp: the one application object of the process, and the spine of a start. Its
// fields are grouped by the subsystem that fills them; each step is given the launch
// context and the narrowest group it needs, returns what it decided, and the spine shows
// each failure once, in the order the launch reaches it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/start_plan.h"
#include "config/launch_context.h"
#include "instance/single_instance.h"
#include "jvm/java_main.h"
#include "jvm/jvm_library.h"
#include "splash/splash.h"

namespace zev {

struct LauncherApp {
  LauncherApp() = default;
  ~LauncherApp();  // the shut-down sequence
  LauncherApp(const LauncherApp&) = delete;
  LauncherApp& operator=(const LauncherApp&) = delete;

  // Everything that must be known before a runtime is touched: plans the start up to the
  // runtime (PlanUpToRuntime). False ends the process with -1.
  bool Init();
  // Plans the rest of the start (PlanFromRuntime) unless Init ended the plan, and carries
  // out its outcome: runs the Java program, hands over, or waits for a first instance's
  // answer; the exit code.
  int32_t Run();

  LaunchContext context;  // derived once, from the module path
  StartPlan plan;         // the settings, runtime, options and arguments the start acts on
  JvmState jvm;           // the VM, once the Java main thread created it
  SingleInstanceGuard instance;
  SplashState splash;
  JvmEntryPoints jvm_entries;

 private:
  bool DeriveLaunchContext();
  StartParts Parts() { return {instance, splash, jvm_entries}; }
  // Shows the plan's messages that are not shown yet, in their order.
  void ShowNewMessages();
  int32_t ForwardToFirstInstance();
  int32_t HandOver();
  int32_t RunJavaProgram();
  void AddClassDataSharing();
  JavaMainCallbacks MainThreadCallbacks();

  size_t shown_messages_ = 0;
};

// The process entry's work: exit code = Init ? Run : -1, with the LauncherApp destroyed
// before the code is returned.
int32_t RunLauncher();

}  // namespace zev
