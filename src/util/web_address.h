// Web addresses the INI file may name (a runtime archive to fetch, a download page): only
// http:// and https:// ones, with a host, are taken. Checked before any use, so that no
// other scheme (file://, ftp://, a program's own) ever reaches the network or the shell.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

struct WebAddress {
  bool secure = false;        // https
  std::u16string host;        // as written (a name, an IPv4 address, or an IPv6 one in brackets)
  uint16_t port = 0;          // the default port of the scheme when none is written
  std::u16string path;        // from the first '/' on, query included, fragment dropped; "/" when empty
};

// The parts of an http:// or https:// address (the scheme in any case); nothing for any
// other scheme, for an address without a host, with user information before the host (it
// can make an address read as another host's), with a port that is not 1 to 65535, or with
// blanks or control characters anywhere.
std::optional<WebAddress> ParseWebAddress(std::u16string_view text);

// Whether the text is such an address.
inline bool IsWebAddress(std::u16string_view text) { return ParseWebAddress(text).has_value(); }

}  // namespace zev
