#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/process_win.h"

#include <psapi.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace zev::test {

namespace {

// The environment block of this process with the overrides applied: NAME=value entries,
// each NUL-terminated, closed by one more NUL. Names match without regard to case.
std::vector<wchar_t> BuildEnvironmentBlock(const WinProcessOptions& options) {
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> merged;  // upper-case name -> (name, value)
  auto upper = [](std::wstring name) {
    for (auto& c : name) c = static_cast<wchar_t>(::towupper(c));
    return name;
  };
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
    const std::wstring text(entry);
    const size_t equals = text.find(L'=', 1);
    if (equals == std::wstring::npos) continue;
    merged[upper(text.substr(0, equals))] = {text.substr(0, equals), text.substr(equals + 1)};
  }
  ::FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : options.environment) {
    if (value) {
      merged[upper(name)] = {name, *value};
    } else {
      merged.erase(upper(name));
    }
  }
  std::vector<wchar_t> result;
  for (const auto& [key, entry] : merged) {
    const std::wstring line = entry.first + L"=" + entry.second;
    result.insert(result.end(), line.begin(), line.end());
    result.push_back(L'\0');
  }
  result.push_back(L'\0');
  return result;
}

}  // namespace

WinProcess::~WinProcess() {
  if (process_) ::CloseHandle(process_);
}

WinProcess::WinProcess(WinProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), id_(other.id_) {}

WinProcess& WinProcess::operator=(WinProcess&& other) noexcept {
  if (this != &other) {
    if (process_) ::CloseHandle(process_);
    process_ = std::exchange(other.process_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

bool WinProcess::Wait(DWORD milliseconds) const {
  return process_ && ::WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
}

uint32_t WinProcess::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  if (process_) ::GetExitCodeProcess(process_, &code);
  return code;
}

void WinProcess::Kill() const {
  if (process_) {
    ::TerminateProcess(process_, kKilledExitCode);
    ::WaitForSingleObject(process_, 5000);
  }
}

WinProcess StartProcess(const std::filesystem::path& executable, const std::wstring& arguments,
                        const WinProcessOptions& options) {
  std::wstring command_line = L"\"" + executable.wstring() + L"\"";
  if (!arguments.empty()) command_line += L" " + arguments;
  std::vector<wchar_t> writable(command_line.begin(), command_line.end());
  writable.push_back(L'\0');
  std::vector<wchar_t> environment = BuildEnvironmentBlock(options);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (options.standard_handles) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = (*options.standard_handles)[0];
    startup.hStdOutput = (*options.standard_handles)[1];
    startup.hStdError = (*options.standard_handles)[2];
  }
  PROCESS_INFORMATION info{};
  const std::wstring cwd = options.working_directory.wstring();
  // Under load (a hundred launchers started at once beside other tests) Wine now and then
  // refuses a start for a moment; a test is about the launcher, not about that, so try again.
  bool started = false;
  for (int attempt = 0; attempt < 10 && !started; ++attempt) {
    if (attempt > 0) ::Sleep(200);
    started =
        ::CreateProcessW(executable.wstring().c_str(), writable.data(), nullptr, nullptr,
                         options.standard_handles.has_value(), CREATE_UNICODE_ENVIRONMENT | options.creation_flags,
                         environment.data(), cwd.empty() ? nullptr : cwd.c_str(), &startup, &info) != FALSE;
    if (!started && ::GetLastError() == ERROR_FILE_NOT_FOUND) break;
  }
  if (!started) return {};
  ::CloseHandle(info.hThread);
  return WinProcess(info.hProcess, info.dwProcessId);
}

std::optional<uint32_t> RunToExit(const std::filesystem::path& executable, const std::wstring& arguments,
                                  const WinProcessOptions& options, DWORD timeout_ms) {
  WinProcess process = StartProcess(executable, arguments, options);
  if (!process.Started()) return std::nullopt;
  if (!process.Wait(timeout_ms)) {
    process.Kill();
    return std::nullopt;
  }
  return process.ExitCode();
}

std::vector<std::wstring> LoadedModules(HANDLE process) {
  std::vector<HMODULE> modules(1024);
  DWORD needed = 0;
  const auto size = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
  if (!::K32EnumProcessModulesEx(process, modules.data(), size, &needed, LIST_MODULES_ALL)) return {};
  modules.resize(std::min<size_t>(needed / sizeof(HMODULE), modules.size()));
  std::vector<std::wstring> paths;
  for (HMODULE module : modules) {
    wchar_t path[MAX_PATH * 4] = {};
    if (::K32GetModuleFileNameExW(process, module, path, MAX_PATH * 4) == 0) continue;
    std::wstring text(path);
    for (auto& c : text) c = static_cast<wchar_t>(::towlower(c));
    paths.push_back(std::move(text));
  }
  return paths;
}

std::wstring ModuleNamed(const std::vector<std::wstring>& modules, const std::wstring& file_name) {
  for (const std::wstring& path : modules) {
    if (path.size() > file_name.size() && path.ends_with(L"\\" + file_name)) return path;
  }
  return {};
}

}  // namespace zev::test
