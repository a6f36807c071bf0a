#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/thread.h"

#include "os/handles_win.h"

namespace zev::os {

struct Thread::State {
  KernelHandle handle;
  DWORD id = 0;
  Routine routine = nullptr;
  void* argument = nullptr;
};

namespace {
DWORD WINAPI ThreadEntry(void* parameter) {
  auto* state = static_cast<Thread::State*>(parameter);
  return state->routine(state->argument);
}
}  // namespace

Thread::Thread() : state_(std::make_unique<State>()) {}
Thread::~Thread() = default;
Thread::Thread(Thread&&) noexcept = default;
Thread& Thread::operator=(Thread&&) noexcept = default;

bool Thread::Start(Routine routine, void* argument, uint64_t stack_size) {
  if (state_->handle) return false;
  state_->routine = routine;
  state_->argument = argument;
  // The size is the reservation of the new stack, as a VM's own launcher reserves it; the
  // platform commits pages as the stack grows.
  const SIZE_T size = static_cast<SIZE_T>(stack_size);
  state_->handle.Reset(::CreateThread(nullptr, size, ThreadEntry, state_.get(),
                                      size ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0, &state_->id));
  return state_->handle.IsValid();
}

uint32_t Thread::Join() {
  if (!state_->handle) return 0;
  ::WaitForSingleObject(state_->handle.Get(), INFINITE);
  DWORD code = 0;
  ::GetExitCodeThread(state_->handle.Get(), &code);
  state_->handle.Reset();
  return code;
}

bool Thread::IsRunning() const {
  return state_->handle && ::WaitForSingleObject(state_->handle.Get(), 0) == WAIT_TIMEOUT;
}

uint32_t Thread::Id() const { return state_->id; }

bool Thread::IsStarted() const { return state_->id != 0; }

uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }

}  // namespace zev::os
