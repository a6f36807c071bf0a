#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/environment.h"

#include <vector>

#include "os/win32.h"

namespace zev::os {

std::optional<std::u16string> GetEnvironmentVariable(std::u16string_view name) {
  const std::u16string key(name);
  std::vector<wchar_t> buffer(260);
  for (;;) {
    ::SetLastError(0);
    const DWORD length = ::GetEnvironmentVariableW(W(key), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::u16string();
    }
    // A value that does not fit comes back as the size it needs, terminator included.
    if (length < buffer.size()) return FromW(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

bool SetEnvironmentVariable(std::u16string_view name, std::u16string_view value) {
  const std::u16string key(name);
  const std::u16string text(value);
  return ::SetEnvironmentVariableW(W(key), W(text)) != FALSE;
}

bool RemoveEnvironmentVariable(std::u16string_view name) {
  const std::u16string key(name);
  // A variable that was never set is gone already; the call then fails with this code.
  return ::SetEnvironmentVariableW(W(key), nullptr) != FALSE || ::GetLastError() == ERROR_ENVVAR_NOT_FOUND;
}

std::u16string ExpandEnvironmentStrings(std::u16string_view text) {
  const std::u16string source(text);
  std::vector<wchar_t> buffer(source.size() + 256);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD needed = ::ExpandEnvironmentStringsW(W(source), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (needed == 0) return source;
    if (needed <= buffer.size()) return FromW(buffer.data());
    buffer.resize(needed);
  }
  return source;
}

}  // namespace zev::os
