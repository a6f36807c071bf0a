// Result<T> and Status: what a step gives back when it either succeeds or refuses. A
// Result holds the step's value or the Failure that says why there is none; a Status is the
// same for a step that gives nothing back. Callers test Ok() before they look inside and
// pass a failure on with TakeFailure(). A step that warns and goes on returns
// std::optional<Failure> instead: it has nothing to withhold.
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "text/failure.h"

namespace zev {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool Ok() const { return value_.has_value(); }
  // The value; only when Ok().
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why there is no value, as the user reads it; only when !Ok().
  std::u16string Error() const { return failure_.Text(); }
  Failure TakeFailure() { return std::move(failure_); }

 private:
  std::optional<T> value_;
  Failure failure_;
};

// A step that gives nothing back but may refuse.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : failure_(std::move(failure)) {}

  bool Ok() const { return !failure_.has_value(); }
  // Why the step refused, as the user reads it; only when !Ok().
  std::u16string Error() const { return failure_->Text(); }
  Failure TakeFailure() { return std::move(*failure_); }

 private:
  std::optional<Failure> failure_;
};

}  // namespace zev
