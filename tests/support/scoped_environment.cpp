#include "support/scoped_environment.h"

#include "os/environment.h"

#ifdef _WIN32
#include "os/win32.h"
#else
#include <cstdlib>

#include "util/utf.h"
#endif

namespace zev::test {

void SetOrRemoveVariable(const std::u16string& name, const std::optional<std::u16string>& value) {
  if (value) {
    os::SetEnvironmentVariable(name, *value);
    return;
  }
#ifdef _WIN32
  ::SetEnvironmentVariableW(os::W(name), nullptr);
#else
  ::unsetenv(Utf16ToUtf8(name).c_str());
#endif
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::u16string name, const std::optional<std::u16string>& value)
    : name_(std::move(name)), saved_(os::GetEnvironmentVariable(name_)) {
  SetOrRemoveVariable(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { SetOrRemoveVariable(name_, saved_); }

}  // namespace zev::test
