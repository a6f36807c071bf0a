#include "config/settings_store.h"

#include <string>

#include "os/file_info.h"
#include "os/file_system.h"
#include "os/folders.h"
#include "os/profile.h"

namespace zev {

uint32_t IniFileStore::ReadHeader(uint32_t& header) { return os::ReadFileHeader(ApplyLongPathRule(path_), header); }

std::u16string IniFileStore::GetValue(std::u16string_view section, std::u16string_view key) {
  std::u16string buffer(256, u'\0');
  for (;;) {
    const uint32_t size = static_cast<uint32_t>(buffer.size());
    const uint32_t length = os::GetProfileString(section, key, buffer.data(), size, path_);
    // size - 1 is the service's sign that the value was cut short. The Windows service (as
    // Wine implements it) also cuts a quoted value whose text fills the buffer exactly by
    // one character and then returns size - 2, so that counts as cut short as well.
    if (length + 2 < size) {
      buffer.back() = u'\0';
      buffer.resize(std::char_traits<char16_t>::length(buffer.data()));
      return buffer;
    }
    buffer.assign(buffer.size() * 2, u'\0');
  }
}

std::vector<std::u16string> IniFileStore::GetSectionNames() {
  std::u16string buffer(256, u'\0');
  uint32_t length = 0;
  for (;;) {
    const uint32_t size = static_cast<uint32_t>(buffer.size());
    length = os::GetProfileSectionNames(buffer.data(), size, path_);
    if (length != size - 2) break;  // size - 2: the list was cut short
    buffer.assign(buffer.size() * 2, u'\0');
  }
  std::vector<std::u16string> names;
  std::u16string name;
  // The names and the terminator after them; the NUL at `length` closes the last name.
  for (uint32_t i = 0; i <= length && i < buffer.size(); ++i) {
    if (buffer[i] != u'\0') {
      name.push_back(buffer[i]);
    } else {
      if (!name.empty()) names.push_back(name);
      name.clear();
    }
  }
  return names;
}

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
