// The VM's exit and abort hooks reach the listener of the one LauncherApp, when it has one.
#include "jvm/vm_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/launcher_app.h"

namespace zev {
namespace {

class RecordingListener : public VmExitListener {
 public:
  void Exit(int32_t code) override { calls.push_back(code); }
  void Abort() override { calls.push_back(-1000); }
  std::vector<int32_t> calls;
};

TEST(VmHooks, ForwardToTheListenerOfTheCurrentLauncherApp) {
  RecordingListener listener;
  {
    LauncherApp app;
    ForwardVmExit(3);  // no listener installed: nothing happens
    app.vm_exit_listener = &listener;
    ForwardVmExit(42);
    ForwardVmAbort();
  }
  ForwardVmExit(7);  // no LauncherApp any more
  EXPECT_EQ(listener.calls, (std::vector<int32_t>{42, -1000}));
}

}  // namespace
}  // namespace zev
