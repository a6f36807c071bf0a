// The process environment.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

// The whole value of a variable, however long; nothing when it is not set. Windows matches
// names without regard to case, Linux exactly.
std::optional<std::u16string> GetEnvironmentVariable(std::u16string_view name);

// Sets (or replaces) a variable for this process and the processes it starts. False when the
// platform refuses.
bool SetEnvironmentVariable(std::u16string_view name, std::u16string_view value);

// Removes a variable from this process's environment, so that the processes it starts do
// not inherit it. True when it is gone (also when it was never set).
bool RemoveEnvironmentVariable(std::u16string_view name);

// %NAME% references replaced by the variables' values (Windows: ExpandEnvironmentStringsW;
// Linux: the same rules over the process environment, names compared exactly). A reference
// to an unknown variable stays as written; when the expansion fails the text is returned
// unchanged.
std::u16string ExpandEnvironmentStrings(std::u16string_view text);

}  // namespace zev::os
