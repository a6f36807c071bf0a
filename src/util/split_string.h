// SplitString: the one way the launcher cuts a text at a delimiter (";" lists in settings,
// path components).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// Fills `pieces` (emptied first) with the parts of `text` between occurrences of
// `delimiter`, which must not be empty. An empty text gives no pieces; two delimiters in a
// row give an empty piece; a delimiter at the very end adds no empty last piece.
void SplitString(std::u16string_view text, std::u16string_view delimiter, std::vector<std::u16string>& pieces);

// The same, returning the list.
std::vector<std::u16string> SplitString(std::u16string_view text, std::u16string_view delimiter);

}  // namespace zev
