#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/ipc/event.h"

#include <condition_variable>
#include <mutex>

namespace zev::os {

struct Event::State {
  bool created = false;
  bool manual_reset = false;
  bool set = false;
  std::mutex mutex;
  std::condition_variable changed;
};

Event::Event() : state_(std::make_unique<State>()) {}
Event::~Event() = default;

bool Event::Create(bool manual_reset, std::u16string_view) {
  std::lock_guard lock(state_->mutex);
  state_->created = true;
  state_->manual_reset = manual_reset;
  state_->set = false;
  return true;
}

bool Event::IsCreated() const { return state_->created; }

void Event::Set() {
  std::lock_guard lock(state_->mutex);
  if (!state_->created) return;
  state_->set = true;
  if (state_->manual_reset) {
    state_->changed.notify_all();
  } else {
    state_->changed.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard lock(state_->mutex);
  state_->set = false;
}

bool Event::Wait(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(state_->mutex);
  if (!state_->created) return false;
  const auto is_set = [this] { return state_->set; };
  if (!timeout) {
    state_->changed.wait(lock, is_set);
  } else if (!state_->changed.wait_for(lock, *timeout, is_set)) {
    return false;
  }
  if (!state_->manual_reset) state_->set = false;
  return true;
}

}  // namespace zev::os
