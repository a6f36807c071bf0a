// The launch context: what the launcher knows of itself before it reads anything, derived
// once per start from its executable's path (which cannot change while the process runs)
// and passed to every step.
#pragma once
#include <optional>
#include <string>

#include "util/path.h"

namespace zev {

struct LaunchContext {
  std::u16string module_path;              // the launcher's executable
  std::u16string launcher_folder;          // its folder, ending with a separator
  std::optional<std::u16string> ini_path;  // the INI file beside it; nothing when it cannot be formed
  std::u16string executable_name;          // the executable's file name
};

// The context of an executable at `module_path`, by the path rules of `style`.
LaunchContext LaunchContextOf(std::u16string module_path, PathStyle style = kNativePathStyle);

// Where the INI file is missing: a file beside the launcher whose name differs from the INI
// file's only in letter case (Linux names are case-sensitive: MyTool finds no mytool.ini).
// Nothing when the INI file exists or no such file is there.
std::optional<std::u16string> IniFileInOtherCase(const LaunchContext& context);

}  // namespace zev
