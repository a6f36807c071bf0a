#include "app/paths.h"

#include "app/messages.h"
#include "os/error.h"
#include "os/file_system.h"
#include "os/module.h"

namespace zev {

std::u16string LauncherFolderOf(std::u16string_view module_path, PathStyle style) {
  const size_t last = module_path.rfind(SeparatorOf(style));
  if (last == std::u16string_view::npos) return std::u16string(module_path);
  return std::u16string(module_path.substr(0, last + 1));
}

std::optional<std::u16string> IniPathOf(std::u16string_view module_path, PathStyle style) {
  if (style == PathStyle::kWindows) {
    const size_t dot = module_path.rfind(u'.');
    if (dot == std::u16string_view::npos) return std::nullopt;
    return std::u16string(module_path.substr(0, dot + 1)) + u"ini";
  }
  const size_t slash = module_path.rfind(u'/');
  const size_t name_start = slash == std::u16string_view::npos ? 0 : slash + 1;
  const size_t dot = module_path.rfind(u'.');
  if (module_path.size() == name_start) return std::nullopt;
  // A leading dot names a hidden file, not an extension.
  if (dot == std::u16string_view::npos || dot <= name_start) return std::u16string(module_path) + u".ini";
  return std::u16string(module_path.substr(0, dot + 1)) + u"ini";
}

std::optional<std::u16string> WorkingFolderOf(std::u16string_view module_path, PathStyle style) {
  const size_t last = module_path.rfind(SeparatorOf(style));
  if (last == std::u16string_view::npos || last == 0) return std::nullopt;
  return std::u16string(module_path.substr(0, last));
}

std::optional<std::u16string> ModulePath() {
  auto path = os::ModuleFileName();
  if (!path) {
    const auto code = static_cast<int32_t>(os::LastError());
    ShowFormattedError(kStrWindowsException, LoadText(kStrNoModulePath), code);
  }
  return path;
}

std::optional<std::u16string> LauncherFolder() {
  const auto module = ModulePath();
  if (!module) return std::nullopt;
  return LauncherFolderOf(*module);
}

std::optional<std::u16string> IniPath() {
  const auto module = ModulePath();
  if (!module) return std::nullopt;
  return IniPathOf(*module);
}

void ApplyWorkingFolder() {
  const auto module = ModulePath();
  if (!module) return;
  if (const auto folder = WorkingFolderOf(*module)) os::SetCurrentDirectory(*folder);
}

}  // namespace zev
