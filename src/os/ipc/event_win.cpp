#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/ipc/event.h"

#include <string>

#include "os/handles_win.h"

namespace zev::os {

struct Event::State {
  KernelHandle event;
};

Event::Event() : state_(std::make_unique<State>()) {}
Event::~Event() = default;

bool Event::Create(bool manual_reset, std::u16string_view name) {
  const std::u16string text(name);
  state_->event.Reset(::CreateEventW(nullptr, manual_reset, FALSE, text.empty() ? nullptr : W(text)));
  return state_->event.IsValid();
}

bool Event::IsCreated() const { return state_->event.IsValid(); }

void Event::Set() {
  if (state_->event) ::SetEvent(state_->event.Get());
}

void Event::Reset() {
  if (state_->event) ::ResetEvent(state_->event.Get());
}

bool Event::Wait(std::optional<std::chrono::milliseconds> timeout) {
  if (!state_->event) return false;
  const DWORD limit = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
  return ::WaitForSingleObject(state_->event.Get(), limit) == WAIT_OBJECT_0;
}

}  // namespace zev::os
