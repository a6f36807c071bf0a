/*
 * Backs a named block with a pagefile mapping. CreateOrOpen first closes what the object held,
 * then creates or opens the mapping, decides ownership from the last error and maps the view;
 * Data, Size and IsOwner report what it stored. Close undoes this, while Abandon only forgets the
 * handles.
 */
#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/ipc/shared_memory.h"

#include <string>

#include "os/handles_win.h"

namespace zev::os {

struct SharedMemory::State {
  KernelHandle mapping;
  MappedView view;
  size_t size = 0;
  bool owner = false;
};

SharedMemory::SharedMemory() : state_(std::make_unique<State>()) {}
SharedMemory::~SharedMemory() { Close(); }

SharedObjectResult SharedMemory::CreateOrOpen(std::u16string_view name, size_t size) {
  Close();
  const std::u16string text(name);
  // The API takes the size as two 32-bit halves: 2092 gives high 0 and low 2092, 0x100000010 gives
  // high 1 and low 0x10. Widening first keeps the shift by 32 defined where size_t has 32 bits.
  const auto high = static_cast<DWORD>(static_cast<uint64_t>(size) >> 32);
  const auto low = static_cast<DWORD>(size & 0xFFFFFFFFu);
  ::SetLastError(0);
  state_->mapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, high, low, W(text)));
  // The last error tells whether the name existed; it must be read before anything else
  // can touch it.
  const DWORD error = ::GetLastError();
  if (!state_->mapping) return {SharedObjectError::kUnavailable};
  state_->owner = error == 0;
  // A mapping that somebody else created smaller than `size` cannot be mapped this far.
  state_->view.Reset(::MapViewOfFile(state_->mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size));
  if (!state_->view) {
    // Ownership was already set above, so a failed view has to take it back and leave the object
    // as if never opened.
    state_->mapping.Reset();
    state_->owner = false;
    return {SharedObjectError::kUnavailable};
  }
  state_->size = size;
  return {};
}

void* SharedMemory::Data() const { return state_->view.Get(); }
size_t SharedMemory::Size() const { return state_->size; }
bool SharedMemory::IsOwner() const { return state_->owner; }

void SharedMemory::Close() {
  state_->view.Reset();
  state_->mapping.Reset();
  state_->size = 0;
  state_->owner = false;
}

void SharedMemory::Abandon() {
  // Release gives up the view without unmapping it, unlike Reset in Close, so pointers obtained
  // from Data earlier stay readable.
  state_->view.Release();
  state_->mapping.Release();
  state_->size = 0;
  state_->owner = false;
}

void RemoveNameAtExit(std::u16string_view) {}
void CancelRemovalAtExit(std::u16string_view) {}

}  // namespace zev::os
