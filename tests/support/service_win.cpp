#include "support/service_win.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "support/test_support.h"

namespace zev::test {

namespace {

std::wstring Wide(const std::string& text) {
  const std::u16string utf16 = U16(text);
  return std::wstring(utf16.begin(), utf16.end());
}

constexpr std::wstring_view kNamePrefix = L"zevtest-";

// Wine gives the test program the same small process id run after run, and a service
// deleted just before the prefix's server ends may still be registered at the next boot:
// the start time keeps names apart.
std::wstring UniqueServiceName() {
  static const ULONGLONG started = ::GetTickCount64();
  static std::atomic<int> counter{0};
  return std::wstring(kNamePrefix) + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(started) + L"-" +
         std::to_wstring(counter++);
}

// The quoted program and its arguments, as binPath holds them.
std::wstring CommandLine(const std::filesystem::path& executable, std::wstring arguments, const std::wstring& name) {
  const std::wstring placeholder = kServiceName;
  for (size_t at; (at = arguments.find(placeholder)) != std::wstring::npos;)
    arguments.replace(at, placeholder.size(), name);
  std::wstring line = L"\"" + executable.wstring() + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  return line;
}

// Waits for a service's process to end, and ends it when it will not: a service is deleted
// only once nothing of it runs.
void AwaitProcessEnd(DWORD process_id) {
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process_id);
  if (process == nullptr) return;
  if (::WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process, 0xDEAD);
    ::WaitForSingleObject(process, 5000);
  }
  ::CloseHandle(process);
}

std::filesystem::path EventChannelFile() {
  const char* unix_path = std::getenv("ZEV_WINE_SERVICES_LOG");
  if (unix_path == nullptr || *unix_path == '\0') return {};
  return std::filesystem::path(Wide(std::string("Z:") + unix_path));
}

// The text of one debugstr_w form, L"...", with Wine's escapes undone: \n, \r, \t, \\ and
// \" stand for themselves, a backslash and four hexadecimal digits for any other character
// outside printable ASCII.
std::string Unescaped(const std::string& quoted) {
  std::string text;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      text.push_back(quoted[i]);
      continue;
    }
    const char kind = quoted[++i];
    if (std::isxdigit(static_cast<unsigned char>(kind)) && i + 4 <= quoted.size()) {
      const unsigned long code = std::strtoul(quoted.substr(i, 4).c_str(), nullptr, 16);
      text += U8(std::u16string(1, static_cast<char16_t>(code)));
      i += 3;
    } else {
      text.push_back(kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : kind);
    }
  }
  return text;
}

}  // namespace

RegisteredService::RegisteredService(const std::filesystem::path& executable, const std::wstring& arguments)
    : name_(UniqueServiceName()) {
  manager_ = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager_ == nullptr) {
    registration_error_ = ::GetLastError();
    return;
  }
  const std::wstring command_line = CommandLine(executable, arguments, name_);
  service_ = ::CreateServiceW(manager_, name_.c_str(), name_.c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                              SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, command_line.c_str(), nullptr, nullptr,
                              nullptr, nullptr, nullptr);
  if (service_ == nullptr) registration_error_ = ::GetLastError();
}

RegisteredService::~RegisteredService() {
  if (service_ != nullptr) {
    if (Status().dwCurrentState != SERVICE_STOPPED) {
      Stop();
      WaitFor(SERVICE_STOPPED, 10000);
    }
    if (last_process_id_ != 0) AwaitProcessEnd(last_process_id_);
    ::DeleteService(service_);
    ::CloseServiceHandle(service_);
  }
  if (manager_ != nullptr) ::CloseServiceHandle(manager_);
}

DWORD RegisteredService::Start() const { return ::StartServiceW(service_, 0, nullptr) ? 0 : ::GetLastError(); }

DWORD RegisteredService::Stop() const {
  SERVICE_STATUS status{};
  return ::ControlService(service_, SERVICE_CONTROL_STOP, &status) ? 0 : ::GetLastError();
}

SERVICE_STATUS_PROCESS RegisteredService::Status() const {
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  ::QueryServiceStatusEx(service_, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status, &needed);
  if (status.dwProcessId != 0) last_process_id_ = status.dwProcessId;
  return status;
}

SERVICE_STATUS_PROCESS RegisteredService::WaitFor(DWORD state, DWORD timeout_ms) const {
  const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
  for (;;) {
    const SERVICE_STATUS_PROCESS status = Status();
    if (status.dwCurrentState == state || ::GetTickCount64() > deadline) return status;
    ::Sleep(20);
  }
}

std::optional<DWORD> RegisteredService::PreshutdownTimeout() const {
  SERVICE_PRESHUTDOWN_INFO info{};
  DWORD needed = 0;
  if (!::QueryServiceConfig2W(service_, SERVICE_CONFIG_PRESHUTDOWN_INFO, reinterpret_cast<BYTE*>(&info), sizeof info,
                              &needed)) {
    return std::nullopt;
  }
  return info.dwPreshutdownTimeout;
}

namespace {

struct WindowSearch {
  DWORD process_id;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOf(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id) search->found.push_back(window);
  return TRUE;
}

}  // namespace

void DeleteLeftoverServices() {
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager == nullptr) return;
  std::vector<BYTE> buffer(256 * 1024);
  DWORD needed = 0, count = 0, resume = 0;
  if (::EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_INACTIVE, buffer.data(),
                              static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr)) {
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      if (std::wstring_view(services[i].lpServiceName).substr(0, kNamePrefix.size()) != kNamePrefix) continue;
      if (SC_HANDLE service = ::OpenServiceW(manager, services[i].lpServiceName, DELETE)) {
        ::DeleteService(service);
        ::CloseServiceHandle(service);
      }
    }
  }
  ::CloseServiceHandle(manager);
}

std::vector<HWND> ServiceDesktopWindowsOf(DWORD process_id) {
  WindowSearch search{process_id, {}};
  HWINSTA own = ::GetProcessWindowStation();
  HWINSTA services = ::OpenWindowStationW(L"__wineservice_winstation", FALSE, WINSTA_ENUMDESKTOPS | WINSTA_ENUMERATE);
  if (services == nullptr) return {};
  // A desktop is opened by name within the process's own window station.
  ::SetProcessWindowStation(services);
  HDESK desktop = ::OpenDesktopW(L"Default", 0, FALSE, DESKTOP_ENUMERATE | DESKTOP_READOBJECTS);
  ::SetProcessWindowStation(own);
  if (desktop != nullptr) {
    ::EnumDesktopWindows(desktop, CollectWindowOf, reinterpret_cast<LPARAM>(&search));
    ::CloseDesktop(desktop);
  }
  ::CloseWindowStation(services);
  return search.found;
}

bool ServiceEventsAvailable() {
  const std::filesystem::path file = EventChannelFile();
  return !file.empty() && std::filesystem::exists(file);
}

std::vector<std::string> ServiceEventsOf(DWORD process_id) {
  const std::filesystem::path file = EventChannelFile();
  if (file.empty()) return {};
  // Lines "<pid>:<tid>:err:eventlog:ReportEventW L"<text>"", the ids in hexadecimal.
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%04lx:", static_cast<unsigned long>(process_id));
  const std::string marker = ":err:eventlog:ReportEventW L\"";
  std::vector<std::string> events;
  const std::string log = ReadFile(file);
  for (size_t start = 0, end; start < log.size(); start = end + 1) {
    end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    const size_t text = line.find(marker);
    if (line.rfind(prefix, 0) != 0 || text == std::string::npos) continue;
    std::string quoted = line.substr(text + marker.size());
    if (!quoted.empty() && quoted.back() == '"') quoted.pop_back();
    events.push_back(Unescaped(quoted));
  }
  return events;
}

}  // namespace zev::test
