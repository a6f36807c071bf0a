// Starting another program as a child process and waiting for its exit code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::os {

// A started process. Releases its handle at the end without waiting for the process.
class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(intptr_t id) : id_(id) {}
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return id_ != kNone; }
  // Waits without time-out for the process to end. Its exit code (Linux: the exit status,
  // or 128 + the signal that ended it), nothing when it was not started or the code
  // cannot be read.
  std::optional<int32_t> WaitForExitCode();

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t id_ = kNone;  // Windows: the process handle; Linux: the process id
};

// Starts the program at `program` (a path; no search) with this process's own command line,
// environment and current directory, inheriting no handles. Windows: the complete command
// line as GetCommandLineW returns it, its first word included; `arguments` are not used.
// Linux: `program` as argv[0], then `arguments` (this process's own arguments after its
// program name). Not started when the program does not exist or cannot be run.
ChildProcess StartWithOwnCommandLine(std::u16string_view program, const std::vector<std::string>& arguments);

}  // namespace zev::os
