// The "exit" and "abort" hooks the VM is created with. Each forwards to the launcher's VM
// exit listener when one is installed and otherwise returns at once, so the VM goes on with
// its own exit or abort.
#pragma once
#include <jni.h>

namespace zev {

void JNICALL ForwardVmExit(jint code);
void JNICALL ForwardVmAbort();

}  // namespace zev
