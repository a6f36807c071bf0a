// The launcher's own executable.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

// The full path of the process's main module, however long (Windows: GetModuleFileNameW
// with a buffer that grows until the path fits; Linux: /proc/self/exe). Nothing on
// failure, with the platform's last error set.
std::optional<std::u16string> ModuleFileName();

// The module path a program started from `path` finds as its own: Windows the full path
// name (GetFullPathNameW: ".", ".." and the current folder resolved, links kept); Linux the
// path with every link resolved, as /proc/self/exe gives it. Nothing when it cannot be
// formed (Linux: the file does not exist).
std::optional<std::u16string> ModulePathOf(std::u16string_view path);

}  // namespace zev::os
