#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/process_wait.h"

#include "os/handles_win.h"

namespace zev::os {

uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }

// An ended process whose handle someone still holds can be opened: its exit code tells.
bool ProcessRuns(uint32_t process_id) {
  const KernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, process_id));
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
  return ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

struct ProcessWatch::State {
  KernelHandle process;
};

ProcessWatch::ProcessWatch() : state_(std::make_unique<State>()) {}
ProcessWatch::~ProcessWatch() = default;

bool ProcessWatch::Open(uint32_t process_id) {
  state_->process.Reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  return state_->process.IsValid();
}

bool ProcessWatch::IsOpen() const { return state_->process.IsValid(); }

bool ProcessWatch::WaitForEnd(std::chrono::milliseconds timeout) const {
  if (!state_->process) return false;
  return ::WaitForSingleObject(state_->process.Get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

std::optional<uint32_t> ProcessWatch::ExitCode() const {
  DWORD code = 0;
  if (!state_->process || !::GetExitCodeProcess(state_->process.Get(), &code)) return std::nullopt;
  return code;
}

intptr_t ProcessWatch::Native() const { return reinterpret_cast<intptr_t>(state_->process.Get()); }

}  // namespace zev::os
