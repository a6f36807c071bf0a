// Named blocks of memory shared between the processes that open them by name. Windows: a
// file mapping backed by the paging file, in the session's local namespace. Linux: a POSIX
// shared memory object (the name must then be a valid one: '/' and at most 254 more bytes,
// no further '/').
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "os/ipc/shared_object.h"

namespace zev::os {

class SharedMemory {
 public:
  SharedMemory();
  ~SharedMemory();  // unmaps the view and closes the block (see Close)
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // Creates the block of `size` bytes, zero-filled, or opens the existing one, and maps all
  // of it read/write. Whether this process owns the block afterwards:
  //   Windows: it created the mapping (the platform's last error was 0 right after the
  //   call); the block ends with the last handle to it.
  //   Linux: it holds the block's exclusive lock, having created the block or found one
  //   whose owner has ended (the kernel drops the lock with its holder, even when killed).
  //   A block that is taken over keeps its contents; the new owner clears what it needs.
  // Linux: an existing block is used only when it is this user's own and closed to
  // everybody else (kForeign otherwise).
  // kUnavailable when the block cannot be created, opened or mapped (also when an existing
  // block is smaller than `size`), with the platform's last error set.
  SharedObjectResult CreateOrOpen(std::u16string_view name, size_t size);

  void* Data() const;
  size_t Size() const;
  bool IsOwner() const;

  // Unmaps and closes. Linux: an owner removes the name first, so that the next start
  // creates a fresh block instead of opening one nobody serves. Harmless when not open.
  void Close();

  // Leaves the view mapped for the rest of the process without closing anything; for a
  // block that a thread which could not be stopped may still read.
  void Abandon();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Linux: names of POSIX shared memory objects (blocks, named mutexes) to remove when the
// process ends through exit() (also from inside a VM that ends the process itself), for an
// owner that may end without closing them; Cancel takes a name off the list again, once
// the owner has removed it itself. Windows: nothing to do, kernel objects end with their
// last handle.
void RemoveNameAtExit(std::u16string_view name);
void CancelRemovalAtExit(std::u16string_view name);

}  // namespace zev::os
