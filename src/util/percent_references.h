// %NAME% references, expanded the way the Windows environment service does it. The Linux
// build uses this with its own environment; Windows calls ExpandEnvironmentStringsW.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

using VariableLookup = std::function<std::optional<std::u16string>(std::u16string_view name)>;

// Every %NAME% whose NAME the lookup knows is replaced by its value; a reference to an
// unknown name is kept as written, with both '%', and scanning goes on after it; a '%'
// without a closing one is kept with the rest of the text.
std::u16string ExpandPercentReferences(std::u16string_view text, const VariableLookup& lookup);

}  // namespace zev
