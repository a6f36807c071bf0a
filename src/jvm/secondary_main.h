// Calling the main class's static secondaryMain for a forwarded request.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <jni.h>

namespace zev {

struct SecondaryCall {
  jclass main_class = nullptr;  // a global reference: the class main was called on
  std::vector<std::u16string> arguments;
};

// Attaches the calling thread to `vm` and calls the static secondaryMain(String[]) of the
// main class, the very class the launcher started (found by name, through a jar's manifest
// or from a module):
// the void form when the class has it, else the int form. `answer` receives 0 just before
// a void secondaryMain is called, or the int form's result after it returned. It is not
// called when the thread cannot attach (nothing else happens then), both forms are missing, or the argument array cannot be built. A pending exception is
// printed to the VM's error stream, except the one the lookup of the void form leaves,
// which is cleared. The thread detaches at the end, whatever runtime it is: it is about to
// end, and a thread that ends attached is counted by the VM as running for ever, so that
// DestroyJavaVM would never return.
void CallSecondaryMain(JavaVM* vm, const SecondaryCall& call, const std::function<void(int32_t)>& answer);

}  // namespace zev
