// The Java main thread: VM creation, main-class invocation, the VM's shut-down.
#pragma once
#include <cstdint>

#include <jni.h>

namespace zev {

struct LauncherApp;

// The created VM; written by the Java main thread.
struct JvmState {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;  // the Java main thread's environment
};

// Starts the Java main thread and waits for it. 0 when main was called and the thread
// ended cleanly, 1 when the VM, the main class, main or the argument array failed (the
// failure has been reported).
//
// After main the thread detaches and leaves the VM to the destructor's DestroyJavaVm. Two
// cases end the VM on the Java main thread itself, right after main: a service, and a
// configuration that admits IBM runtimes, whose Java main thread must not detach. A thread
// that stays attached counts as a live non-daemon thread, so DestroyJavaVM called from any
// other thread would wait for it for ever; called on that thread, it waits for the
// program's other non-daemon threads only, and the process then ends with 0 as usual.
uint32_t StartJavaMainThread(LauncherApp& app);

// DestroyJavaVM when a VM exists (it waits for the program's non-daemon threads), then the
// pointers are cleared.
void DestroyJavaVm(JvmState& state);

}  // namespace zev
