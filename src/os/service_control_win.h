// The service control manager's half of a Windows service, in the launcher's terms: the
// dispatcher that the manager's start hands the process to, the control handler, the
// status reports and the one setting a running service changes in its own configuration.
// Every call fails soft: a refusal is returned, nothing is shown.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <cstdint>
#include <string>

namespace zev::os {

// The service's own main routine, called on the thread the dispatcher starts, with the
// name under which the manager started the service.
using ServiceMainRoutine = void (*)(const std::u16string& service_name);

enum class DispatcherResult {
  kServed,               // the manager started this process; its service has stopped since
  kNotStartedByManager,  // a person or a script started the program
  kRefused,              // the dispatcher could not be started for any other reason
};

// Hands the calling thread to the service control manager, with one own-process service
// served by `routine`, and returns once that service has stopped (the routine has returned).
DispatcherResult RunServiceDispatcher(ServiceMainRoutine routine);

// The requests of the manager that the handler tells apart.
enum class ServiceControl { kStop, kShutdown, kPreshutdown, kInterrogate, kOther };

// Runs on the dispatcher's thread for each request; it must return quickly. Requests of
// kind kOther are answered "not implemented" without it.
using ServiceControlHandler = void (*)(ServiceControl control);

// What the service tells the manager (the fields of SERVICE_STATUS).
struct ServiceStatus {
  enum class State : uint32_t { kStopped = 1, kStartPending = 2, kStopPending = 3, kRunning = 4 };
  State state = State::kStartPending;
  bool accepts_stop = false;  // stop, shutdown and pre-shutdown
  uint32_t win32_exit_code = 0;
  uint32_t service_exit_code = 0;  // read when win32_exit_code is ERROR_SERVICE_SPECIFIC_ERROR
  uint32_t check_point = 0;
  uint32_t wait_hint_ms = 0;
};

// Registers the handler for the service of that name (on the service's main routine's
// thread, before anything is reported). False when the manager refuses.
bool RegisterServiceControlHandler(const std::u16string& service_name, ServiceControlHandler handler);

// Reports the status through the registered handler's status handle. False before a
// successful registration and when the manager refuses.
bool ReportServiceStatus(const ServiceStatus& status);

// Sets how long the system waits for this service after the pre-shutdown request
// (SERVICE_CONFIG_PRESHUTDOWN_INFO). False when the manager refuses, as it does for an
// account without the right to change the service's configuration.
bool SetPreshutdownTimeout(const std::u16string& service_name, uint32_t milliseconds);

// Ends this process at once with the code, without running anything of its own shut-down
// (the threads of a program that did not stop in time may hold any lock).
[[noreturn]] void EndProcessAtOnce(uint32_t code);

}  // namespace zev::os
