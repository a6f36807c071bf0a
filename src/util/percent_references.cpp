#include "util/percent_references.h"

namespace zev {

std::u16string ExpandPercentReferences(std::u16string_view text, const VariableLookup& lookup) {
  std::u16string out;
  out.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    const size_t open = text.find(u'%', position);
    if (open == std::u16string_view::npos) break;
    out.append(text.substr(position, open - position));
    const size_t close = text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      position = open;
      break;
    }
    const std::u16string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::u16string> value;
    if (!name.empty()) value = lookup(name);
    if (value) {
      out.append(*value);
    } else {
      out.append(text.substr(open, close - open + 1));
    }
    position = close + 1;
  }
  if (position < text.size()) out.append(text.substr(position));
  return out;
}

}  // namespace zev
