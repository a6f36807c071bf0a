#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/profile.h"

#include <string>

#include "os/win32.h"

namespace zev::os {

uint32_t GetProfileString(std::u16string_view section, std::u16string_view key, char16_t* buffer,
                          uint32_t size, std::u16string_view path) {
  const std::u16string s(section), k(key), p(path);
  return ::GetPrivateProfileStringW(W(s), W(k), L"", W(buffer), size, W(p));
}

uint32_t GetProfileSectionNames(char16_t* buffer, uint32_t size, std::u16string_view path) {
  const std::u16string p(path);
  return ::GetPrivateProfileSectionNamesW(W(buffer), size, W(p));
}

bool WriteProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                        std::u16string_view path) {
  const std::u16string s(section), k(key), v(value), p(path);
  return ::WritePrivateProfileStringW(W(s), W(k), W(v), W(p)) != FALSE;
}

}  // namespace zev::os
