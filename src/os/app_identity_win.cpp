#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/app_identity.h"

#include "os/win_ui/system_function_win.h"

namespace zev::os {

namespace {

using SetAppIdFunction = HRESULT(WINAPI*)(PCWSTR id);

// A shell without the function (before Windows 7) reports it as missing.
constexpr SystemFunction<SetAppIdFunction> kSetAppId(SystemLibrary::kShell, "SetCurrentProcessExplicitAppUserModelID",
                                                     HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));

// An HRESULT as Windows' documentation writes it: 0x and eight hexadecimal digits.
std::u16string HresultText(HRESULT result) {
  std::u16string text = u"0x00000000";
  auto bits = static_cast<uint32_t>(result);
  for (size_t at = text.size(); at-- > 2; bits >>= 4) text[at] = u"0123456789ABCDEF"[bits & 0xF];
  return text;
}

}  // namespace

std::u16string SetProcessAppUserModelId(std::u16string_view id) {
  const std::wstring text(id.begin(), id.end());
  const HRESULT result = kSetAppId(text.c_str());
  if (SUCCEEDED(result)) return {};
  return u"the shell refused it (HRESULT " + HresultText(result) + u")";
}

}  // namespace zev::os
