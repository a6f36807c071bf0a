// Starting the launcher from a Windows test program: CreateProcessW and the exact exit code
// (Wine hands only its low 8 bits on to Linux).
#pragma once
#ifndef _WIN32
#error "Windows test helper"
#endif
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/win32.h"

namespace zev::test {

// The exit code WinProcess::Kill ends a process with.
inline constexpr uint32_t kKilledExitCode = 0xDEAD;

struct WinProcessOptions {
  // Variables to set (a value) or remove (nothing), on top of this process's environment.
  std::map<std::wstring, std::optional<std::wstring>> environment{};
  std::filesystem::path working_directory{};
  // The child's standard input, output and error (inheritable handles; the child inherits
  // every inheritable handle then); none: the platform's default.
  std::optional<std::array<HANDLE, 3>> standard_handles{};
  DWORD creation_flags = 0;  // on top of CREATE_UNICODE_ENVIRONMENT (CREATE_NEW_CONSOLE, ...)
};

// A started process; the handle is closed at the end, the process is not waited for.
class WinProcess {
 public:
  WinProcess() = default;
  WinProcess(HANDLE process, DWORD id) : process_(process), id_(id) {}
  ~WinProcess();
  WinProcess(WinProcess&& other) noexcept;
  WinProcess& operator=(WinProcess&& other) noexcept;
  WinProcess(const WinProcess&) = delete;
  WinProcess& operator=(const WinProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_; }

  // Waits up to `milliseconds` for the end; true when it ended.
  bool Wait(DWORD milliseconds) const;
  // The exact exit code, read after the process ended (STILL_ACTIVE while it runs).
  uint32_t ExitCode() const;
  // Ends the process with kKilledExitCode (a hung launcher must not keep the suite waiting).
  void Kill() const;

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Starts `executable` with the command line `"executable" arguments` exactly as given.
WinProcess StartProcess(const std::filesystem::path& executable, const std::wstring& arguments,
                        const WinProcessOptions& options = {});

// Starts, waits up to `timeout_ms` and returns the exit code; kills the process and returns
// nothing when it does not end in time.
std::optional<uint32_t> RunToExit(const std::filesystem::path& executable, const std::wstring& arguments,
                                  const WinProcessOptions& options = {}, DWORD timeout_ms = 60000);

// The full paths of the modules loaded in a running process, in lower case; empty when they
// cannot be read.
std::vector<std::wstring> LoadedModules(HANDLE process);

// The module of that file name (lower case, "gdiplus.dll") in a list of LoadedModules;
// empty when there is none.
std::wstring ModuleNamed(const std::vector<std::wstring>& modules, const std::wstring& file_name);

}  // namespace zev::test
