// The launcher's own executable.
#pragma once
#include <optional>
#include <string>

namespace zev::os {

// The full path of the process's main module, however long (Windows: GetModuleFileNameW
// with a buffer that grows until the path fits; Linux: /proc/self/exe). Nothing on
// failure, with the platform's last error set.
std::optional<std::u16string> ModuleFileName();

}  // namespace zev::os
