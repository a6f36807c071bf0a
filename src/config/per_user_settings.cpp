#include "config/per_user_settings.h"

#include "os/files/file_system.h"
#include "util/path.h"

namespace zev {

namespace {

// The executable's file name with ".ini" in place of its extension: tool.beta.exe gives
// tool.beta.ini, tool gives tool.ini.
std::u16string SettingsFileName(std::u16string_view executable_path) {
  std::u16string name = FileNameOf(executable_path);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  return name + u".ini";
}

}  // namespace

std::u16string ProductFolderName(std::u16string_view product_name) {
  constexpr std::u16string_view kForbidden = u"\\?\"|><:/*";
  std::u16string folder;
  for (char16_t c : product_name) {
    if (kForbidden.find(c) == std::u16string_view::npos) folder.push_back(c);
  }
  return folder;
}

std::u16string PerUserSettingsPathIn(std::u16string_view data_folder, std::u16string_view executable_path,
                                     std::u16string_view product_name, std::u16string_view product_code,
                                     bool create_folders) {
  const std::u16string file_name = SettingsFileName(executable_path);
  std::u16string path = std::u16string(data_folder) + os::kPathSeparator + ProductFolderName(product_name);
  if (create_folders) os::CreateDirectory(path);
  path += os::kPathSeparator;
  path += product_code;
  if (create_folders) os::CreateDirectory(path);
  path += os::kPathSeparator;
  path += file_name;
  return path;
}

std::optional<std::u16string> PerUserSettingsPath(std::u16string_view executable_path, std::u16string_view product_name,
                                                  std::u16string_view product_code, bool create_folders) {
  const std::optional<std::u16string> data_folder = ApplicationDataFolder();
  if (!data_folder) return std::nullopt;
  return PerUserSettingsPathIn(*data_folder, executable_path, product_name, product_code, create_folders);
}

}  // namespace zev
