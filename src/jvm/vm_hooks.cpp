#include "jvm/vm_hooks.h"

#include "app/launcher_app.h"

namespace zev {

namespace {
VmExitListener* CurrentListener() {
  LauncherApp* app = LauncherApp::Current();
  return app ? app->vm_exit_listener.load() : nullptr;
}
}  // namespace

void JNICALL ForwardVmExit(jint code) {
  if (VmExitListener* listener = CurrentListener()) listener->Exit(static_cast<int32_t>(code));
}

void JNICALL ForwardVmAbort() {
  if (VmExitListener* listener = CurrentListener()) listener->Abort();
}

}  // namespace zev
