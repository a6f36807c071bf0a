// "Virtual Machine Parameters": the setting split into parameters and their quotation
// marks removed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The parameters of the text, in order, quotation marks still in them. Only the space
// U+0020 separates; a pair of quotation marks protects the spaces between them, an unpaired
// mark protects nothing. Runs of spaces count as one separator, so no parameter is empty.
std::vector<std::u16string> SplitVmParameters(std::u16string_view text);

// The text with every complete pair of quotation marks removed, from left to right, and
// the text between them kept; a last unpaired mark stays. Two marks in a row are a pair
// like any other, so "a""b" reads as ab.
std::u16string UnquoteParameter(std::u16string_view text);

}  // namespace zev
