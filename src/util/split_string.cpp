#include "util/split_string.h"

namespace zev {

void SplitString(std::u16string_view text, std::u16string_view delimiter, std::vector<std::u16string>& pieces) {
  pieces.clear();
  if (delimiter.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return;
  }
  size_t position = 0;
  while (position < text.size()) {
    const size_t found = text.find(delimiter, position);
    if (found == std::u16string_view::npos) {
      pieces.emplace_back(text.substr(position));
      return;
    }
    pieces.emplace_back(text.substr(position, found - position));
    position = found + delimiter.size();
  }
}

std::vector<std::u16string> SplitString(std::u16string_view text, std::u16string_view delimiter) {
  std::vector<std::u16string> pieces;
  SplitString(text, delimiter, pieces);
  return pieces;
}

}  // namespace zev
