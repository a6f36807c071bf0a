// Asking a running Java program to end, on behalf of the service control manager: through
// the stop method the INI names, or through System.exit(0), so that the program's shutdown
// hooks run as they do for Ctrl+C under the java command.
#pragma once
#include <string>

#include <jni.h>

namespace zev {

struct StopRequest {
  jclass main_class = nullptr;  // a global reference: the class main was called on
  std::u16string stop_method;   // "Service Stop Method"; empty: System.exit(0)
};

enum class StopCall {
  kStopMethod,   // the stop method was called and has returned
  kSystemExit,   // System.exit was asked for and failed (when it works, it does not return)
  kNotAttached,  // the calling thread could not attach to the VM: nothing was asked
};

// Attaches the calling thread to `vm` and asks the program to end: the main class's static
// stop method, with an empty String[] when it has the (String[]) form, else its () form;
// System.exit(0) when no method is named or the class has neither form. An exception the
// stop method throws is printed to the VM's error stream. The thread detaches before it
// returns. Blocks as long as the stop method runs.
StopCall AskProgramToEnd(JavaVM* vm, const StopRequest& request);

}  // namespace zev
