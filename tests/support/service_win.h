// Driving the service control manager of the test's Wine prefix: a launcher registered as
// a service for the lifetime of a test, its status as the manager reports it, the windows
// of its desktop, and the events it wrote. Wine keeps no event log: ReportEventW writes
// each event's text to Wine's eventlog debug channel, which the test command sends, for
// the services it starts, to the file that ZEV_WINE_SERVICES_LOG names.
#pragma once
#ifndef _WIN32
#error "Windows test helper"
#endif
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "os/win32.h"

namespace zev::test {

// A service of its own name ("zevtest-<pid>-<n>") whose program is `executable` with
// `arguments` after it, each kServiceName in them replaced by that name. Deleted at the
// end, stopped first (its process ended when it will not stop) and once its process is
// gone, so that nothing of it is left in the prefix.
inline constexpr const wchar_t* kServiceName = L"<service name>";

class RegisteredService {
 public:
  RegisteredService(const std::filesystem::path& executable, const std::wstring& arguments = L"");
  ~RegisteredService();
  RegisteredService(const RegisteredService&) = delete;
  RegisteredService& operator=(const RegisteredService&) = delete;

  bool Registered() const { return service_ != nullptr; }
  // Why the service could not be registered (CreateServiceW's error); 0 when it was.
  DWORD RegistrationError() const { return registration_error_; }
  const std::wstring& Name() const { return name_; }

  // StartServiceW; the error code when it fails, 0 when it succeeded.
  DWORD Start() const;
  // ControlService with SERVICE_CONTROL_STOP; the error code when refused, 0 when sent.
  DWORD Stop() const;
  SERVICE_STATUS_PROCESS Status() const;
  // Polls until the state is `state`; the last status seen (check its state).
  SERVICE_STATUS_PROCESS WaitFor(DWORD state, DWORD timeout_ms) const;
  // SERVICE_CONFIG_PRESHUTDOWN_INFO, in milliseconds; nothing when it cannot be read.
  std::optional<DWORD> PreshutdownTimeout() const;

 private:
  std::wstring name_;
  SC_HANDLE manager_ = nullptr;
  SC_HANDLE service_ = nullptr;
  DWORD registration_error_ = 0;
  mutable DWORD last_process_id_ = 0;  // the service's process, as the last status named it
};

// Deletes the stopped services a test program of this kind left behind (a test killed
// halfway, a server ended before the deletion took effect).
void DeleteLeftoverServices();

// The visible and hidden top-level windows that process `process_id` has on the desktop
// of Wine's services (their window station, "__wineservice_winstation\Default").
std::vector<HWND> ServiceDesktopWindowsOf(DWORD process_id);

// The texts that process `process_id` gave ReportEventW, in order, as Wine's eventlog
// channel wrote them (escapes undone; Wine cuts long texts short). Empty when the channel's
// file is not named or not there.
std::vector<std::string> ServiceEventsOf(DWORD process_id);
// Whether the channel's file is named and there (the test command's set-up).
bool ServiceEventsAvailable();

}  // namespace zev::test
