#include "config/launch_context.h"

#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "util/strings.h"

namespace zev {

LaunchContext LaunchContextOf(std::u16string module_path, PathStyle style) {
  LaunchContext context;
  context.launcher_folder = LauncherFolderOf(module_path, style);
  context.ini_path = IniPathOf(module_path, style);
  context.executable_name = FileNameOf(module_path, style);
  context.module_path = std::move(module_path);
  return context;
}

std::optional<std::u16string> IniFileInOtherCase(const LaunchContext& context) {
  if (!context.ini_path || os::NameExists(*context.ini_path)) return std::nullopt;
  const std::u16string expected(FileNameOf(*context.ini_path));
  os::DirectorySearch search;
  if (!search.First(ApplyLongPathRule(context.launcher_folder + u"*"))) return std::nullopt;
  do {
    if (!search.IsDirectory() && EqualsIgnoringCase(search.Name(), expected))
      return context.launcher_folder + search.Name();
  } while (search.Next());
  return std::nullopt;
}

}  // namespace zev
