// Narrow text for the JVM: option strings, class names, the native splash's arguments.
#pragma once
#include <string>
#include <string_view>

namespace zev::os {

// Windows: the calling thread's ANSI code page (WideCharToMultiByte with CP_THREAD_ACP, no
// flags, the code page's own default character for what it lacks). Linux: UTF-8.
std::string ToNarrow(std::u16string_view text);

// The reverse conversion, with the same code page.
std::u16string FromNarrow(std::string_view text);

// Whether the narrow text holds `text` unchanged: converted there and back, it comes back
// as it was (a best-fit letter, 'a' for 'ā', does not).
bool FitsNarrowText(std::u16string_view text);

}  // namespace zev::os
