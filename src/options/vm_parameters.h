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

// The module options of the java command that the VM takes only as one word
// (--add-opens=java.base/java.lang=ALL-UNNAMED), while documentation writes them as two
// (--add-opens java.base/java.lang=ALL-UNNAMED).
inline constexpr std::u16string_view kModuleOptions[] = {
    u"--add-opens",    u"--add-exports", u"--add-reads",           u"--add-modules",          u"--limit-modules",
    u"--patch-module", u"--module-path", u"--upgrade-module-path", u"--enable-native-access",
};

// The parameters (unquoted) with each module option that stands alone joined to the word
// after it by '='. One at the very end, with no word after it, stays as it is.
std::vector<std::u16string> JoinModuleOptions(std::vector<std::u16string> parameters);

// Whether the parameter is the option `name`, alone or with its value after '='.
bool IsOption(std::u16string_view parameter, std::u16string_view name);

}  // namespace zev
