// Conversions between UTF-16 (the launcher's text) and UTF-8 (Linux system calls, text
// that the VM hands back through GetStringUTFChars).
#pragma once
#include <string>
#include <string_view>

namespace zev {

// Decodes UTF-8, including the JVM's modified UTF-8 (C0 80 for U+0000, surrogates encoded
// one by one). Never fails: a byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Encodes UTF-16 as UTF-8. Surrogate pairs become one four-byte sequence; an unpaired
// surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace zev
