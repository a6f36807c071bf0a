#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/process_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "os/handles_posix.h"

namespace zev::os {

uint32_t CurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

// Signal 0 only checks: EPERM is a process of another user, ESRCH none (a zombie, which has
// ended but was not reaped yet, still counts as one).
bool ProcessRuns(uint32_t process_id) {
  if (process_id == 0 || process_id > static_cast<uint32_t>(INT32_MAX)) return false;
  return ::kill(static_cast<pid_t>(process_id), 0) == 0 || errno == EPERM;
}

struct ProcessWatch::State {
  FileDescriptor process;
};

ProcessWatch::ProcessWatch() : state_(std::make_unique<State>()) {}
ProcessWatch::~ProcessWatch() = default;

bool ProcessWatch::Open(uint32_t process_id) {
  state_->process.Reset();
#ifdef SYS_pidfd_open
  if (process_id == 0) return false;
  state_->process.Reset(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(process_id), 0u)));
#endif
  return state_->process.IsValid();
}

bool ProcessWatch::IsOpen() const { return state_->process.IsValid(); }

bool ProcessWatch::WaitForEnd(std::chrono::milliseconds timeout) const {
  if (!state_->process) return false;
  pollfd entry{state_->process.Get(), POLLIN, 0};
  return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0 && (entry.revents & (POLLIN | POLLHUP)) != 0;
}

std::optional<uint32_t> ProcessWatch::ExitCode() const { return std::nullopt; }

intptr_t ProcessWatch::Native() const { return state_->process.Get(); }

}  // namespace zev::os
