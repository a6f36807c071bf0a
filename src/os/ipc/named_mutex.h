// A lock shared by the processes that open it by name. Windows: a named mutex in the
// session's local namespace; a holder that ends without releasing it hands it on as
// abandoned, which counts as acquired. Linux: an exclusive lock on a POSIX shared memory
// object of that name (a valid POSIX name, as for SharedMemory); the kernel drops it when
// its holder ends, however it ends.
#pragma once
#include <chrono>
#include <memory>
#include <string_view>

#include "os/ipc/shared_object.h"

namespace zev::os {

class NamedMutex {
 public:
  NamedMutex();
  ~NamedMutex();  // releases the lock if held
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Creates or opens the mutex. kUnavailable when the platform refuses; Linux: kForeign
  // when the name is held by an object that is not this user's alone.
  SharedObjectResult Open(std::u16string_view name);

  // Waits up to `timeout` for the lock. True when this process holds it.
  bool Lock(std::chrono::milliseconds timeout);
  void Unlock();

  // Linux: removes the name, for the owner of the objects it guards at shut-down (a waiter
  // that then gets the removed object notices and reopens the name). Windows: nothing; the
  // mutex ends with its last handle.
  static void RemoveName(std::u16string_view name);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zev::os
