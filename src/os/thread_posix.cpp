#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace zev::os {

struct Thread::State {
  pthread_t thread{};
  bool joinable = false;
  std::atomic<bool> running{false};
  std::atomic<uint32_t> id{0};
  Routine routine = nullptr;
  void* argument = nullptr;
  uint32_t result = 0;
};

namespace {

void* ThreadEntry(void* parameter) {
  auto* state = static_cast<Thread::State*>(parameter);
  state->id = CurrentThreadId();
  state->result = state->routine(state->argument);
  state->running = false;
  return nullptr;
}

// pthreads refuse sizes below their minimum and want whole pages.
size_t UsableStackSize(uint64_t requested) {
  const long page = ::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096;
  uint64_t size =
      requested < static_cast<uint64_t>(PTHREAD_STACK_MIN) ? static_cast<uint64_t>(PTHREAD_STACK_MIN) : requested;
  size = (size + page - 1) / page * page;
  return static_cast<size_t>(size);
}

}  // namespace

Thread::Thread() : state_(std::make_unique<State>()) {}
Thread::~Thread() {
  if (state_ && state_->joinable) ::pthread_detach(state_->thread);
}
Thread::Thread(Thread&&) noexcept = default;
Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    if (state_ && state_->joinable) ::pthread_detach(state_->thread);
    state_ = std::move(other.state_);
  }
  return *this;
}

bool Thread::Start(Routine routine, void* argument, uint64_t stack_size) {
  if (state_->joinable) return false;
  state_->routine = routine;
  state_->argument = argument;
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  if (stack_size != 0) ::pthread_attr_setstacksize(&attributes, UsableStackSize(stack_size));
  state_->running = true;
  const int error = ::pthread_create(&state_->thread, &attributes, ThreadEntry, state_.get());
  ::pthread_attr_destroy(&attributes);
  if (error != 0) {
    state_->running = false;
    return false;
  }
  state_->joinable = true;
  return true;
}

uint32_t Thread::Join() {
  if (!state_->joinable) return 0;
  ::pthread_join(state_->thread, nullptr);
  state_->joinable = false;
  return state_->result;
}

bool Thread::IsRunning() const { return state_->joinable && state_->running; }

uint32_t Thread::Id() const {
  // The new thread publishes its id as its first act; wait for that so callers can address it.
  while (state_->joinable && state_->id == 0 && state_->running) ::sched_yield();
  return state_->id;
}

bool Thread::IsStarted() const { return state_->joinable; }

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

}  // namespace zev::os
