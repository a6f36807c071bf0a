// Every INI value the launcher reads passes through here: the launch trace shows it with
// where it came from, and an observer (the inspector) may collect it. Nothing is cached:
// each read goes to the file at that moment.
#pragma once
#include <string>
#include <string_view>

namespace zev {

// Where a value came from: nowhere (missing or empty), the key's own section, the section
// of the same name followed by "+", or the per-user settings file.
enum class SettingSource { kNowhere, kSection, kPlusSection, kPerUserFile };

struct SettingRead {
  std::u16string_view file;     // the INI or per-user file read
  std::u16string_view section;  // the key's own section, as the launcher names it
  std::u16string_view key;
  std::u16string_view value;  // as read; empty when missing
  SettingSource source = SettingSource::kNowhere;
};

class SettingsObserver {
 public:
  virtual ~SettingsObserver() = default;
  virtual void OnSettingRead(const SettingRead& read) = 0;
};

// Installs the observer of every later read (null removes it). Process-wide; the caller keeps
// it alive while installed.
void SetSettingsObserver(SettingsObserver* observer);

// A key of the INI file beside the launcher, with the "+" rule.
std::u16string ReadLayeredSetting(const std::u16string& ini_path, std::u16string_view section, std::u16string_view key);

// A key read from its own section only (no "+" rule): [Product Information], [Display].
std::u16string ReadOwnSectionSetting(const std::u16string& ini_path, std::u16string_view section,
                                     std::u16string_view key);

// A key of the per-user settings file.
std::u16string ReadPerUserSetting(const std::u16string& file, std::u16string_view section, std::u16string_view key);

// The trace's and the inspector's name of a source ("[Application+]", "per-user file").
std::u16string SourceText(const SettingRead& read);

}  // namespace zev
