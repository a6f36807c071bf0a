// One move-only owner for every kind of OS resource. A Traits type names the raw value, what
// counts as empty and how it is released:
//
//   struct Traits {
//     using Value = ...;
//     static Value Empty();
//     static bool IsValid(Value);
//     static void Close(Value);
//   };
//
// Releasing keeps the thread's last-error value, so an owner that goes out of scope on a
// failure path never hides the code of the call that failed.
#pragma once
#include <utility>

#include "os/error.h"

namespace zev::os {

template <typename Traits>
class UniqueHandle {
 public:
  using Value = typename Traits::Value;

  UniqueHandle() noexcept : value_(Traits::Empty()) {}
  explicit UniqueHandle(Value value) noexcept : value_(value) {}
  ~UniqueHandle() { Reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Value Get() const noexcept { return value_; }
  bool IsValid() const noexcept { return Traits::IsValid(value_); }
  explicit operator bool() const noexcept { return IsValid(); }

  Value Release() noexcept { return std::exchange(value_, Traits::Empty()); }

  void Reset(Value value = Traits::Empty()) noexcept {
    Value old = std::exchange(value_, value);
    if (Traits::IsValid(old)) {
      LastErrorPreserver keep;
      Traits::Close(old);
    }
  }

 private:
  Value value_;
};

}  // namespace zev::os
