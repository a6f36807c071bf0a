// Web addresses taken from an INI file: the download page behind the JRE-not-found dialog's
// link, a runtime archive. The launcher opens such an address (through the shell's URL
// handler on Windows) or fetches it, so only plain http:// and https:// addresses pass:
// nothing that a handler's command template or the shell could read as something else.
#pragma once
#include <string_view>

namespace zev {

// Whether `text` is an http:// or https:// address (scheme in any case) with a non-empty
// host, made of printable ASCII only and holding no space, quotation mark, backslash or
// angle bracket. False for every other text ("javascript:", "file:", "ftp://", relative
// names, text with line breaks).
bool IsWebAddress(std::u16string_view text);

// The host of a web address (without user information and port): "example.com" of
// "https://user@example.com:8443/a". Empty when `text` is not a web address.
std::u16string_view WebAddressHost(std::u16string_view text);

}  // namespace zev
