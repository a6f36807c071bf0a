// Failure: what a step that failed tells the user, as a value. Subsystems return it; the
// spine shows it once, at the moment the launch reaches it. The launcher's failures name a
// string-table entry, so that they read in the user's language; a companion command's are
// written where the fault is found, as a ready text (text/result.h carries either).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "text/messages.h"

namespace zev {

// An argument of a failure's template: a text for %s, a number for %d, or another
// string-table entry (in the selected language) for %s.
struct TextOf {
  uint16_t id = 0;
};
using FailureArgument = std::variant<std::u16string, int32_t, TextOf>;

struct Failure {
  uint16_t id = 0;                         // the string-table template
  std::vector<FailureArgument> arguments;  // its placeholders' values, in order
  std::u16string ready_text;               // in place of a template: the text as it is shown
  std::u16string detail;                   // lines of their own below the text; may be empty

  Failure() = default;
  explicit Failure(uint16_t message_id, std::vector<FailureArgument> values = {})
      : id(message_id), arguments(std::move(values)) {}
  explicit Failure(std::u16string text) : ready_text(std::move(text)) {}

  // A failure the user has been told of already, or need not be: the launch ends without a
  // message of its own.
  static Failure Silent() { return Failure(); }
  bool IsSilent() const { return id == 0 && ready_text.empty(); }

  // The message as the user reads it, in the selected language.
  std::u16string Text() const;
};

// The platform failure 202 around a reason entry and the system's error code ("Windows
// exception: <reason> (errno = <code>).").
Failure PlatformFailure(uint16_t reason_id, uint32_t error_code);

}  // namespace zev
