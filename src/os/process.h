// Starting another program as a child process and waiting for its exit code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/unique_handle.h"

namespace zev::os {

// What a started process is known by. Windows: its process handle, closed when released;
// Linux: its process id, which holds nothing open.
struct ChildProcessTraits {
  using Value = intptr_t;
  static Value Empty() { return -1; }
  static bool IsValid(Value v) { return v != -1; }
  static void Close(Value v);
};

// A started process. Releases its handle at the end without waiting for the process.
class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(intptr_t id) : process_(id) {}

  bool Started() const { return process_.IsValid(); }
  // Waits without time-out for the process to end. Its exit code (Linux: the exit status,
  // or 128 + the signal that ended it), nothing when it was not started or the code
  // cannot be read.
  std::optional<int32_t> WaitForExitCode();

 private:
  UniqueHandle<ChildProcessTraits> process_;
};

// Starts the program at `program` (a path; no search) with this process's own command line,
// environment and current directory, inheriting no handles. Windows: the complete command
// line as GetCommandLineW returns it, its first word included; `arguments` are not used;
// with `standard_handles` the child gets this process's standard input, output and error
// (and inherits those three and nothing else). Linux: `program` as argv[0], then `arguments`
// (this process's own arguments after its program name); the standard streams are always
// the child's too. Not started when the program does not exist or cannot be run.
ChildProcess StartWithOwnCommandLine(std::u16string_view program, const std::vector<std::string>& arguments,
                                     bool standard_handles = false);

}  // namespace zev::os
