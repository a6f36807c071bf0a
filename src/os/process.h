// Starting another program as a child process and waiting for its exit code, or detached,
// to run on its own after this process has ended.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/files/file_lock.h"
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

// A program that runs on its own, in the background, after this process has ended.
struct DetachedStart {
  std::u16string program{};                         // a path; no search
  std::vector<std::u16string> arguments{};          // the words after the program's name
  const FileLock* lock = nullptr;                   // handed over: the child holds it while it runs
  std::vector<std::u16string> removed_variables{};  // environment variables the child does not get
};

// Starts the program detached from this process and from whatever waits for it: standard
// streams on the null device, no other descriptor or handle of this process but the lock,
// the lowest priority, not waited for, this process's environment without the variables
// named. Linux: a session of its own (setsid), nice 19, every signal at its default and
// none blocked, and NOTIFY_SOCKET removed too (a service manager's socket is this
// process's to speak on). Windows: DETACHED_PROCESS and
// IDLE_PRIORITY_CLASS, so no console and no console window, and CREATE_BREAKAWAY_FROM_JOB
// where the job allows it (a job that ends with this process would end the child too).
// The child's process id; nothing when it could not be started, with the platform's
// error code in `error`.
std::optional<uint32_t> StartDetachedProcess(const DetachedStart& start, uint32_t& error);

}  // namespace zev::os
