#ifndef _WIN32
#error "Windows implementation"
#endif
// Reads the executable's string-table resource in an explicitly chosen language. LoadStringW
// cannot be told a language, and current Windows versions pick resource languages by the
// user-interface language rather than by the thread locale.
#include "os/win32.h"
#include "text/messages.h"

namespace zev {

std::u16string LoadTextIn(uint16_t id, uint16_t language) {
  // Strings are stored in blocks of sixteen; block n holds ids 16 (n - 1) to 16 n - 1, each
  // as a length unit followed by that many UTF-16 units.
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC resource = ::FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
  if (resource == nullptr) return {};
  HGLOBAL loaded = ::LoadResource(module, resource);
  const auto* units = loaded ? static_cast<const wchar_t*>(::LockResource(loaded)) : nullptr;
  if (units == nullptr) return {};
  const DWORD total = ::SizeofResource(module, resource) / sizeof(wchar_t);
  DWORD position = 0;
  for (unsigned index = 0; index < id % 16; ++index) {
    if (position >= total) return {};
    position += 1 + units[position];
  }
  if (position >= total || position + 1 + units[position] > total) return {};
  return os::FromW(units + position + 1, units[position]);
}

}  // namespace zev
