#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/service_control_win.h"

#include <atomic>
#include <vector>

#include "os/win32.h"

namespace zev::os {

namespace {

// The dispatcher calls back through plain functions; one service per process.
std::atomic<ServiceMainRoutine> main_routine{nullptr};
std::atomic<ServiceControlHandler> control_handler{nullptr};
std::atomic<SERVICE_STATUS_HANDLE> status_handle{nullptr};

void WINAPI ServiceMain(DWORD argc, LPWSTR* argv) {
  const std::u16string name = argc > 0 && argv != nullptr ? FromW(argv[0]) : std::u16string();
  if (ServiceMainRoutine routine = main_routine.load()) routine(name);
}

ServiceControl ControlOf(DWORD control) {
  switch (control) {
    case SERVICE_CONTROL_STOP: return ServiceControl::kStop;
    case SERVICE_CONTROL_SHUTDOWN: return ServiceControl::kShutdown;
    case SERVICE_CONTROL_PRESHUTDOWN: return ServiceControl::kPreshutdown;
    case SERVICE_CONTROL_INTERROGATE: return ServiceControl::kInterrogate;
    default: return ServiceControl::kOther;
  }
}

DWORD WINAPI HandleControl(DWORD control, DWORD, void*, void*) {
  const ServiceControl kind = ControlOf(control);
  if (kind == ServiceControl::kOther) return ERROR_CALL_NOT_IMPLEMENTED;
  if (ServiceControlHandler handler = control_handler.load()) handler(kind);
  return NO_ERROR;
}

// Owner of a handle of the service control manager's database or of a service.
struct ServiceHandle {
  SC_HANDLE value = nullptr;
  ~ServiceHandle() {
    if (value != nullptr) ::CloseServiceHandle(value);
  }
};

}  // namespace

DispatcherResult RunServiceDispatcher(ServiceMainRoutine routine) {
  main_routine.store(routine);
  // An own-process service: the manager ignores the name of the table's one entry.
  wchar_t no_name[] = L"";
  SERVICE_TABLE_ENTRYW table[] = {{no_name, ServiceMain}, {nullptr, nullptr}};
  if (::StartServiceCtrlDispatcherW(table)) return DispatcherResult::kServed;
  return ::GetLastError() == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT ? DispatcherResult::kNotStartedByManager
                                                                     : DispatcherResult::kRefused;
}

bool RegisterServiceControlHandler(const std::u16string& service_name, ServiceControlHandler handler) {
  control_handler.store(handler);
  SERVICE_STATUS_HANDLE handle = ::RegisterServiceCtrlHandlerExW(W(service_name), HandleControl, nullptr);
  status_handle.store(handle);
  return handle != nullptr;
}

bool ReportServiceStatus(const ServiceStatus& status) {
  SERVICE_STATUS_HANDLE handle = status_handle.load();
  if (handle == nullptr) return false;
  SERVICE_STATUS report{};
  report.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  report.dwCurrentState = static_cast<DWORD>(status.state);
  report.dwControlsAccepted =
      status.accepts_stop ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN : 0;
  report.dwWin32ExitCode = status.win32_exit_code;
  report.dwServiceSpecificExitCode = status.service_exit_code;
  report.dwCheckPoint = status.check_point;
  report.dwWaitHint = status.wait_hint_ms;
  return ::SetServiceStatus(handle, &report) != FALSE;
}

bool SetPreshutdownTimeout(const std::u16string& service_name, uint32_t milliseconds) {
  ServiceHandle manager{::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)};
  if (manager.value == nullptr) return false;
  ServiceHandle service{::OpenServiceW(manager.value, W(service_name), SERVICE_CHANGE_CONFIG)};
  if (service.value == nullptr) return false;
  SERVICE_PRESHUTDOWN_INFO info{};
  info.dwPreshutdownTimeout = milliseconds;
  return ::ChangeServiceConfig2W(service.value, SERVICE_CONFIG_PRESHUTDOWN_INFO, &info) != FALSE;
}

void EndProcessAtOnce(uint32_t code) {
  ::TerminateProcess(::GetCurrentProcess(), code);
  // TerminateProcess of the own process does not return; should it, nothing is left to do.
  ::ExitProcess(code);
}

}  // namespace zev::os
