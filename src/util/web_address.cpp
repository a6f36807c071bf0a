#include "util/web_address.h"

#include "util/strings.h"

namespace zev {

namespace {

// The part after "http://" or "https://"; nothing for any other scheme.
std::u16string_view AfterScheme(std::u16string_view text) {
  for (std::u16string_view scheme : {std::u16string_view(u"https://"), std::u16string_view(u"http://")}) {
    if (text.size() > scheme.size() && EqualsIgnoringCase(text.substr(0, scheme.size()), scheme)) {
      return text.substr(scheme.size());
    }
  }
  return {};
}

// Printable ASCII, without the characters a command template or a shell gives a meaning.
bool IsAddressUnit(char16_t unit) {
  if (unit <= u' ' || unit >= 0x7F) return false;
  return unit != u'"' && unit != u'\\' && unit != u'<' && unit != u'>' && unit != u'`';
}

// The authority: up to the first '/', '?' or '#'.
std::u16string_view Authority(std::u16string_view rest) {
  const size_t end = rest.find_first_of(u"/?#");
  return end == std::u16string_view::npos ? rest : rest.substr(0, end);
}

std::u16string_view HostOfAuthority(std::u16string_view authority) {
  const size_t at = authority.rfind(u'@');
  if (at != std::u16string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == u'[') {  // an IPv6 literal keeps its colons
    const size_t close = authority.find(u']');
    return close == std::u16string_view::npos ? std::u16string_view() : authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(u':'));
}

}  // namespace

bool IsWebAddress(std::u16string_view text) {
  const std::u16string_view rest = AfterScheme(text);
  if (rest.empty()) return false;
  for (char16_t unit : text) {
    if (!IsAddressUnit(unit)) return false;
  }
  return !HostOfAuthority(Authority(rest)).empty();
}

std::u16string_view WebAddressHost(std::u16string_view text) {
  if (!IsWebAddress(text)) return {};
  return HostOfAuthority(Authority(AfterScheme(text)));
}

}  // namespace zev
