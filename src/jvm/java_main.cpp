#include "jvm/java_main.h"

namespace zev {

uint32_t StartJavaMainThread(LauncherApp&) { return 1; }

void DestroyJavaVm(JvmState& state) {
  if (state.vm == nullptr) return;
  state.vm->DestroyJavaVM();
  state.vm = nullptr;
  state.env = nullptr;
}

}  // namespace zev
