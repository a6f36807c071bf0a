#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/text.h"

#include <climits>

#include "os/win32.h"

namespace zev::os {

std::string ToNarrow(std::u16string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int needed = ::WideCharToMultiByte(CP_THREAD_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_THREAD_ACP, 0, wide, length, out.data(), needed, nullptr, nullptr);
  return out;
}

std::u16string FromNarrow(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string out(static_cast<size_t>(needed), u'\0');
  ::MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), length, W(out.data()), needed);
  return out;
}

}  // namespace zev::os
