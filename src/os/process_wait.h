// Watching another process end. Windows: a process handle opened by id. Linux: a process
// file descriptor (pidfd_open), which the kernel makes readable when the process ends.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace zev::os {

// The platform's code of a process that has not ended (Windows: STILL_ACTIVE).
inline constexpr uint32_t kStillActive = 259;

// The id of this process.
uint32_t CurrentProcessId();

// Whether a process of that id runs now, whoever's it is (a process that may not be
// examined counts as running). Process ids are reused: true may mean a newer process.
bool ProcessRuns(uint32_t process_id);

class ProcessWatch {
 public:
  ProcessWatch();
  ~ProcessWatch();
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // Opens the process with the right to wait for it and to query its exit code. False
  // when there is no such process or it may not be opened (Linux: also on kernels without
  // process descriptors).
  bool Open(uint32_t process_id);
  bool IsOpen() const;

  // Waits up to `timeout` (0: just looks) for the process to end. True once it has ended;
  // false while it runs and when nothing is open.
  bool WaitForEnd(std::chrono::milliseconds timeout) const;

  // Windows: the exit code as GetExitCodeProcess reads it (kStillActive while the process
  // runs, and also for a process that ended with that very code). Linux: nothing; only a
  // parent can read a process's exit status there. Nothing when the code cannot be read.
  std::optional<uint32_t> ExitCode() const;

  // The platform's object, for waits that combine it with others (Windows: the process
  // HANDLE; Linux: the descriptor). Empty (0 or -1) when nothing is open.
  intptr_t Native() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zev::os
