#include "config/setting_reads.h"

#include <atomic>

#include "config/settings_store.h"
#include "os/trace.h"

namespace zev {

namespace {

std::atomic<SettingsObserver*> observer{nullptr};

std::u16string Noted(const SettingRead& read) {
  if (os::TraceEnabled()) {
    os::Trace(u"setting [", read.section, u"] ", read.key, u" = ", os::Quoted(read.value), u" (", SourceText(read),
              u")");
  }
  if (SettingsObserver* current = observer.load()) current->OnSettingRead(read);
  return std::u16string(read.value);
}

SettingSource SourceOf(SettingOrigin origin) {
  switch (origin) {
    case SettingOrigin::kSection: return SettingSource::kSection;
    case SettingOrigin::kPlusSection: return SettingSource::kPlusSection;
    case SettingOrigin::kNowhere: break;
  }
  return SettingSource::kNowhere;
}

}  // namespace

void SetSettingsObserver(SettingsObserver* installed) { observer.store(installed); }

std::u16string ReadLayeredSetting(const std::u16string& ini_path, std::u16string_view section,
                                  std::u16string_view key) {
  SettingOrigin origin = SettingOrigin::kNowhere;
  const std::u16string value = LayeredSettingsStore(ini_path).Lookup(section, key, origin);
  return Noted({ini_path, section, key, value, SourceOf(origin)});
}

std::u16string ReadOwnSectionSetting(const std::u16string& ini_path, std::u16string_view section,
                                     std::u16string_view key) {
  const std::u16string value = IniFileStore(ini_path).GetValue(section, key);
  return Noted({ini_path, section, key, value, value.empty() ? SettingSource::kNowhere : SettingSource::kSection});
}

std::u16string ReadPerUserSetting(const std::u16string& file, std::u16string_view section, std::u16string_view key) {
  const std::u16string value = IniFileStore(file).GetValue(section, key);
  return Noted({file, section, key, value, SettingSource::kPerUserFile});
}

std::u16string SourceText(const SettingRead& read) {
  switch (read.source) {
    case SettingSource::kSection: return u"[" + std::u16string(read.section) + u"] of " + std::u16string(read.file);
    case SettingSource::kPlusSection:
      return u"[" + std::u16string(read.section) + u"+] of " + std::u16string(read.file);
    case SettingSource::kPerUserFile: return u"per-user file " + std::u16string(read.file);
    case SettingSource::kNowhere: break;
  }
  return u"not set";
}

}  // namespace zev
