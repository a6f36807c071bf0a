#include "config/settings_store.h"

#include <string>

#include "os/files/file_info.h"
#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "os/files/profile.h"

namespace zev {

uint32_t IniFileStore::ReadHeader(uint32_t& header) { return os::ReadFileHeader(ApplyLongPathRule(path_), header); }

std::u16string IniFileStore::GetValue(std::u16string_view section, std::u16string_view key) {
  return os::ReadProfileString(section, key, path_);
}

std::vector<std::u16string> IniFileStore::GetSectionNames() { return os::ReadProfileSectionNames(path_); }

bool IniFileStore::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  return os::WriteProfileString(section, key, value, path_);
}

bool IniFileStore::EraseFile() { return os::RemoveFile(ApplyLongPathRule(path_)); }

std::u16string LayeredSettingsStore::GetValue(std::u16string_view section, std::u16string_view key) {
  SettingOrigin origin = SettingOrigin::kNowhere;
  return Lookup(section, key, origin);
}

std::u16string LayeredSettingsStore::Lookup(std::u16string_view section, std::u16string_view key,
                                            SettingOrigin& origin) {
  std::u16string own = IniFileStore::GetValue(section, key);
  if (!own.empty()) {
    origin = SettingOrigin::kSection;
    return own;
  }
  std::u16string plus = IniFileStore::GetValue(std::u16string(section) + u"+", key);
  origin = plus.empty() ? SettingOrigin::kNowhere : SettingOrigin::kPlusSection;
  return plus;
}

}  // namespace zev
