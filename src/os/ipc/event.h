// Events that threads wait on. Windows: a kernel event, in the session's local namespace
// when it has a name. Linux: a mutex and condition variable private to the process (a name
// is accepted and not used; nothing on Linux needs to find the event from outside).
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace zev::os {

class Event {
 public:
  Event();
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A manual-reset event stays set until Reset; an automatic one lets one waiter through
  // and clears itself. Created not set. False when the platform refuses (Windows: also
  // when a name is taken by an object of another kind).
  bool Create(bool manual_reset, std::u16string_view name = {});
  bool IsCreated() const;

  void Set();
  void Reset();

  // Waits until the event is set, without time-out when `timeout` is empty. False when the
  // time-out passed first or there is no event.
  bool Wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zev::os
