// Narrow text for the JVM: option strings, class names, the native splash's arguments.
#pragma once
#include <string>
#include <string_view>

namespace zev::os {

// Windows: the calling thread's ANSI code page (WideCharToMultiByte with CP_THREAD_ACP, no
// flags, the code page's own default character for what it lacks), or UTF-8 when the
// executable's manifest makes UTF-8 the process code page (GetACP() is CP_UTF8 then, while
// the thread's code page may still follow its locale). Linux: UTF-8.
std::string ToNarrow(std::u16string_view text);

// The reverse conversion, with the same code page.
std::u16string FromNarrow(std::string_view text);

// Whether the narrow text holds `text` unchanged: converted there and back, it comes back
// as it was (a best-fit letter, 'a' for 'ā', does not).
bool FitsNarrowText(std::u16string_view text);

// Which narrow text is in force, for the trace: "UTF-8 (...)" or the ANSI code page's number.
std::u16string NarrowTextName();

}  // namespace zev::os
