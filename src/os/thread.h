// Threads with a chosen stack size.
#pragma once
#include <cstdint>
#include <memory>

namespace zev::os {

class Thread {
 public:
  using Routine = uint32_t (*)(void* argument);

  Thread();
  ~Thread();  // closes the handle; never waits and never ends the thread
  Thread(Thread&&) noexcept;
  Thread& operator=(Thread&&) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs routine(argument) on a new thread whose stack is `stack_size` bytes (0: the
  // platform's default). False when the thread cannot be created.
  bool Start(Routine routine, void* argument, uint64_t stack_size);

  // Waits without time-out for the thread to end and returns its exit code (the routine's
  // result); the thread's handle is released afterwards. 0 when no thread was started.
  uint32_t Join();

  // Whether a started thread has not ended yet.
  bool IsRunning() const;

  // The platform's id of the thread (Windows: the thread id that thread messages are posted
  // to; Linux: the kernel thread id). 0 when no thread was started.
  uint32_t Id() const;

  bool IsStarted() const;

  struct State;  // the platform's thread, shared with the thread's entry routine

 private:
  std::unique_ptr<State> state_;
};

// The platform's id of the calling thread, in the same terms as Thread::Id.
uint32_t CurrentThreadId();

}  // namespace zev::os
