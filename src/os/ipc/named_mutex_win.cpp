/*
 * Builds the lock on a Windows kernel mutex. Open obtains the handle and has to come first, since
 * Lock returns false without one; Lock records in `held` whether its wait won, and Unlock releases
 * only when `held` is set.
 */
#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/ipc/named_mutex.h"

#include <string>

#include "os/handles_win.h"

namespace zev::os {

struct NamedMutex::State {
  KernelHandle mutex;
  bool held = false;
};

NamedMutex::NamedMutex() : state_(std::make_unique<State>()) {}
NamedMutex::~NamedMutex() { Unlock(); }

SharedObjectResult NamedMutex::Open(std::u16string_view name) {
  // Releases through the old handle while it is still there; the Reset below replaces it.
  Unlock();
  const std::u16string text(name);
  state_->mutex.Reset(::CreateMutexW(nullptr, FALSE, W(text)));
  if (!state_->mutex) return {SharedObjectError::kUnavailable};
  return {};
}

bool NamedMutex::Lock(std::chrono::milliseconds timeout) {
  if (!state_->mutex) return false;
  // The kernel counts each successful wait by the owning thread and wants as many releases, so a
  // repeated Lock must not wait again: one Unlock gives up the lock.
  if (state_->held) return true;
  const DWORD result = ::WaitForSingleObject(state_->mutex.Get(), static_cast<DWORD>(timeout.count()));
  // An abandoned mutex is ours now; whatever its last holder left half-done is rewritten
  // by us anyway.
  state_->held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  return state_->held;
}

void NamedMutex::Unlock() {
  if (!state_->held) return;
  ::ReleaseMutex(state_->mutex.Get());
  state_->held = false;
}

void NamedMutex::RemoveName(std::u16string_view) {}

}  // namespace zev::os
