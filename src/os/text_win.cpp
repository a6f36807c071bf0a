#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/text.h"

#include <climits>

#include "os/win32.h"
#include "util/strings.h"

namespace zev::os {

namespace {

// The manifest's UTF-8 code page holds every path and option as it is.
UINT NarrowCodePage() { return ::GetACP() == CP_UTF8 ? CP_UTF8 : CP_THREAD_ACP; }

}  // namespace

std::string ToNarrow(std::u16string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int needed = ::WideCharToMultiByte(NarrowCodePage(), 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(NarrowCodePage(), 0, wide, length, out.data(), needed, nullptr, nullptr);
  return out;
}

std::u16string FromNarrow(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(NarrowCodePage(), 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string out(static_cast<size_t>(needed), u'\0');
  ::MultiByteToWideChar(NarrowCodePage(), 0, text.data(), length, W(out.data()), needed);
  return out;
}

std::u16string NarrowTextName() {
  if (NarrowCodePage() == CP_UTF8) return u"UTF-8 (the manifest's process code page): paths are passed as they are";
  return u"the ANSI code page " + ToDecimalUnsigned(::GetACP()) +
         u" (paths it lacks letters for are passed in their short form)";
}

}  // namespace zev::os
