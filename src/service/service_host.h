// The service protocol around the whole start. When the INI beside the launcher makes the
// application a service ("Application Type" exactly "service") and the platform's service
// manager started this process, the start runs under that manager:
//   Windows: on the service's main thread, under the service control manager, which is told
//     of each stage of the start, whose stop requests end the Java program (its stop method
//     or System.exit(0)), and which learns the program's exit code; every message goes to
//     the Windows event log, since a service has no desktop.
//   Linux: with systemd's notification socket (NOTIFY_SOCKET), which is told READY=1 when
//     main is called and STOPPING=1 when the VM ends; the variable is removed from the
//     environment first, so programs the Java program starts do not inherit it.
// Every other start runs exactly as it would without this room: the moments below are then
// no-ops.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <jni.h>

namespace zev {

// Runs `start` (the whole start: Init, Run and the shut-down) and returns its exit code.
// `ini_path` is the INI file beside the launcher; without one the start runs as usual.
int32_t RunStartAsService(const std::optional<std::u16string>& ini_path, int32_t (*start)());

// Whether this start runs under a service manager that must not be left (Windows: the
// service control manager, whose service a hand-over would leave for another process).
bool RunsUnderServiceControlManager();

// A step of the start was taken (Windows: the check point rises).
void NoteServiceStartProgress();

// main of `main_class` (a global reference that outlives the program) is about to be called
// in `vm` (Windows: RUNNING; Linux: READY=1).
void NoteServiceProgramRunning(JavaVM* vm, jclass main_class);

// The VM ends the process with `code`, from its exit hook (Windows: STOPPED with the code;
// Linux: STOPPING=1). The process ends when the hook returns.
void NoteServiceVmExit(int32_t code);

}  // namespace zev
