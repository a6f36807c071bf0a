#include "util/web_address.h"

#include "util/strings.h"

namespace zev {

namespace {

bool HasBlankOrControl(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c <= u' ' || c == 0x7F) return true;
  }
  return false;
}

// The scheme's length with its "://", and whether it is https; nothing for other schemes.
std::optional<std::pair<size_t, bool>> SchemeOf(std::u16string_view text) {
  if (EqualsIgnoringCase(text.substr(0, 7), u"http://")) return std::pair<size_t, bool>{7, false};
  if (EqualsIgnoringCase(text.substr(0, 8), u"https://")) return std::pair<size_t, bool>{8, true};
  return std::nullopt;
}

std::optional<uint16_t> PortOf(std::u16string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  uint32_t port = 0;
  for (const char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    port = port * 10 + static_cast<uint32_t>(c - u'0');
  }
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

// The authority (host and port) into `address`; false when it is not one.
bool ParseAuthority(std::u16string_view authority, WebAddress& address) {
  if (authority.empty() || Contains(authority, u'@')) return false;
  size_t host_end = authority.size();
  if (authority.front() == u'[') {
    host_end = authority.find(u']');
    if (host_end == std::u16string_view::npos) return false;
    ++host_end;
  } else {
    host_end = authority.find(u':');
    if (host_end == std::u16string_view::npos) host_end = authority.size();
  }
  address.host = std::u16string(authority.substr(0, host_end));
  if (address.host.empty() || address.host == u"[]") return false;
  if (host_end == authority.size()) return true;
  if (authority[host_end] != u':') return false;
  const std::optional<uint16_t> port = PortOf(authority.substr(host_end + 1));
  if (!port) return false;
  address.port = *port;
  return true;
}

}  // namespace

std::optional<WebAddress> ParseWebAddress(std::u16string_view text) {
  const auto scheme = SchemeOf(text);
  if (!scheme || HasBlankOrControl(text)) return std::nullopt;
  WebAddress address;
  address.secure = scheme->second;
  address.port = address.secure ? 443 : 80;
  std::u16string_view rest = text.substr(scheme->first);
  rest = rest.substr(0, rest.find(u'#'));
  const size_t path_start = rest.find_first_of(u"/?");
  if (!ParseAuthority(rest.substr(0, path_start), address)) return std::nullopt;
  address.path = path_start == std::u16string_view::npos ? u"/" : std::u16string(rest.substr(path_start));
  if (address.path.front() == u'?') address.path.insert(0, 1, u'/');
  return address;
}

}  // namespace zev
