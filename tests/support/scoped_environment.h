// A process environment variable set (or removed) for the length of a test and restored
// afterwards.
#pragma once
#include <optional>
#include <string>

namespace zev::test {

class ScopedEnvironmentVariable {
 public:
  // Sets the variable to `value`, or removes it when there is none.
  ScopedEnvironmentVariable(std::u16string name, const std::optional<std::u16string>& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::u16string name_;
  std::optional<std::u16string> saved_;
};

// Sets or removes a variable of this process.
void SetOrRemoveVariable(const std::u16string& name, const std::optional<std::u16string>& value);

}  // namespace zev::test
