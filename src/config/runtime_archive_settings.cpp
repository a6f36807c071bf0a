#include "config/runtime_archive_settings.h"

#include "config/ini_keys.h"
#include "config/setting_reads.h"

namespace zev {

namespace {

std::u16string Trimmed(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

}  // namespace

RuntimeArchiveSettings ReadRuntimeArchiveSettings(const std::u16string& ini_path) {
  return {
      .url = Trimmed(ReadLayeredSetting(ini_path, kSectionRuntime, kKeyRuntimeArchiveUrl)),
      .sha256 = Trimmed(ReadLayeredSetting(ini_path, kSectionRuntime, kKeyRuntimeArchiveSha256)),
      .size = Trimmed(ReadLayeredSetting(ini_path, kSectionRuntime, kKeyRuntimeArchiveSize)),
  };
}

}  // namespace zev
