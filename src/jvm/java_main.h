// The Java main thread: VM creation, main-class invocation, the VM's shut-down.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <jni.h>

#include "config/launch_target.h"
#include "config/settings_readers.h"
#include "jvm/jvm_library.h"
#include "options/jvm_option_list.h"
#include "text/failure.h"

namespace zev {

// The created VM; written by the Java main thread.
struct JvmState {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;  // the Java main thread's environment
};

// What the Java main thread needs to create the VM and call main.
struct JavaStart {
  JvmOptionList options;  // in list order; the hooks are added after them
  OutputSettings output;  // System.out and System.err; rewritten to the names opened
  LaunchTarget target;    // the class, runnable jar or module to start
  std::vector<std::u16string> arguments;
  uint64_t stack_size = 0;          // bytes; 0 takes the VM's default Java stack size
  bool failure_check = false;       // "Failure Check": ask the user after an escaped exception
  bool destroy_after_main = false;  // a service ends its VM right after main
  bool stays_attached = false;      // IBM runtimes admitted: the thread must not detach
};

// What the spine does at two moments of the Java main thread. Either may be empty.
struct JavaMainCallbacks {
  // Just before the program's code runs (main, or the constructor of an instance main),
  // with the main class as a global reference that lives as long as the VM.
  std::function<void(JavaVM*, jclass)> main_ready;
  std::function<void()> exception_escaped;  // an exception escaped main, before the dialog
};

struct JavaMainOutcome {
  uint32_t result = 0;             // 0: main was called and the thread ended cleanly; 1 otherwise
  std::optional<Failure> failure;  // what to tell the user, when result is 1
  bool exception_escaped = false;  // main (or its constructor) threw, and the program carried on
};

// The process exit code an outcome gives once the VM has ended: -1 when main could not be
// called, 1 after an exception escaped main (as java ends), 0 otherwise.
int32_t ExitCodeOf(const JavaMainOutcome& outcome);

// Starts the Java main thread and waits for it. Result 1 when the VM, the main class, main
// or the argument array failed; the failure carries the message the user must see (none
// when the runtime has described the problem itself).
//
// After main the thread detaches and leaves the VM to the destructor's DestroyJavaVm. Two
// cases end the VM on the Java main thread itself, right after main: a service, and a
// configuration that admits IBM runtimes, whose Java main thread must not detach. A thread
// that stays attached counts as a live non-daemon thread, so DestroyJavaVM called from any
// other thread would wait for it for ever; called on that thread, it waits for the
// program's other non-daemon threads only, and the process then ends with 0 as usual.
JavaMainOutcome StartJavaMainThread(JavaStart& start, const JvmEntryPoints& entries, JvmState& jvm,
                                    const JavaMainCallbacks& callbacks);

// DestroyJavaVM when a VM exists (it waits for the program's non-daemon threads), then the
// pointers are cleared.
void DestroyJavaVm(JvmState& state);

}  // namespace zev
