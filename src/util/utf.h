// Conversions between UTF-16 (the launcher's text) and UTF-8 (Linux system calls, text
// that the VM hands back through GetStringUTFChars).
//
// Linux names files, arguments and environment values with bytes, which need not be UTF-8
// (a folder named in Latin-1 holds the byte E9 for é). Such bytes travel through the
// launcher's UTF-16 text as lone low surrogates, U+DC80 to U+DCFF for the bytes 80 to FF,
// as other runtimes carry them, so every name comes back to the system exactly as it was.
#pragma once
#include <string>
#include <string_view>

namespace zev {

// Decodes UTF-8. Never fails: each byte that is not part of a well-formed sequence
// (overlong forms, encoded surrogates, beyond U+10FFFF, cut short) becomes the lone
// surrogate U+DC00 + byte, so Utf16ToUtf8 gives back the same bytes for any input.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Decodes the JVM's modified UTF-8 (C0 80 for U+0000, surrogates encoded one by one), for
// text the VM hands back. A byte that starts no valid sequence becomes U+FFFD.
std::u16string ModifiedUtf8ToUtf16(std::string_view utf8);

// Encodes UTF-16 as the JVM's modified UTF-8, the form JNI takes names in (GetMethodID):
// U+0000 as C0 80, every other unit on its own, surrogates included (three bytes each).
std::string Utf16ToModifiedUtf8(std::u16string_view utf16);

// Encodes UTF-16 as UTF-8. Surrogate pairs become one four-byte sequence; a lone surrogate
// U+DC80 to U+DCFF becomes the byte it stands for (see Utf8ToUtf16), any other lone
// surrogate U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Whether the text holds bytes that were not UTF-8 (lone surrogates U+DC80 to U+DCFF).
bool HoldsUndecodableBytes(std::u16string_view utf16);

}  // namespace zev
