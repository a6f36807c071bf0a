// The Java main thread: VM creation, main-class invocation, the VM's shut-down.
#pragma once
#include <cstdint>

#include <jni.h>

namespace zev {

struct LauncherApp;

// The created VM; written by the Java main thread.
struct JvmState {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
};

// Starts the Java main thread and waits for it. 0 when main was called and the thread
// ended cleanly, 1 when the VM, the main class, main or the argument array failed.
uint32_t StartJavaMainThread(LauncherApp& app);

// DestroyJavaVM when a VM exists (it waits for the program's non-daemon threads), then the
// pointer is cleared.
void DestroyJavaVm(JvmState& state);

}  // namespace zev
