#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/environment.h"

#include <cstdlib>

#include "util/percent_references.h"
#include "util/utf.h"

namespace zev::os {

std::optional<std::u16string> GetEnvironmentVariable(std::u16string_view name) {
  const std::string key = Utf16ToUtf8(name);
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  return Utf8ToUtf16(value);
}

bool SetEnvironmentVariable(std::u16string_view name, std::u16string_view value) {
  const std::string key = Utf16ToUtf8(name);
  if (key.empty() || key.find('=') != std::string::npos) return false;
  return ::setenv(key.c_str(), Utf16ToUtf8(value).c_str(), 1) == 0;
}

bool RemoveEnvironmentVariable(std::u16string_view name) {
  const std::string key = Utf16ToUtf8(name);
  if (key.empty() || key.find('=') != std::string::npos) return false;
  return ::unsetenv(key.c_str()) == 0;
}

std::u16string ExpandEnvironmentStrings(std::u16string_view text) {
  return ExpandPercentReferences(text, [](std::u16string_view name) { return GetEnvironmentVariable(name); });
}

}  // namespace zev::os
