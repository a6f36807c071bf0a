#include "config/settings_readers.h"

#include <optional>

#include "config/ini_keys.h"
#include "config/launcher_configuration.h"
#include "config/setting_reads.h"
#include "util/strings.h"

namespace zev {

namespace {

std::u16string Layered(const std::u16string& ini_path, std::u16string_view section, std::u16string_view key) {
  return ReadLayeredSetting(ini_path, section, key);
}

// Whole seconds from 1 to 3600 written with digits only (leading zeros allowed).
std::optional<uint32_t> StopSeconds(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  uint32_t seconds = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    seconds = seconds * 10 + static_cast<uint32_t>(c - u'0');
    if (seconds > 3600) return std::nullopt;
  }
  if (seconds == 0) return std::nullopt;
  return seconds;
}

}  // namespace

bool ReadIsService(const std::u16string& ini_path) {
  return Layered(ini_path, kSectionApplication, kKeyApplicationType) == u"service";
}

bool ReadSingleInstanceWanted(const std::u16string& ini_path) {
  if (ReadIsService(ini_path)) return false;
  return Layered(ini_path, kSectionApplication, kKeySingleInstance) == u"yes";
}

SplashSettings ReadSplashSettings(const std::u16string& ini_path) {
  SplashSettings settings;
  settings.image = ReadOwnSectionSetting(ini_path, kSectionDisplay, kKeySplashImage);
  settings.shadow = ReadOwnSectionSetting(ini_path, kSectionDisplay, kKeySplashShadow);
  settings.prefer_native = IsYes(ReadOwnSectionSetting(ini_path, kSectionDisplay, kKeyPreferNativeSplash));
  return settings;
}

std::u16string ReadClassPathSetting(const std::u16string& ini_path) {
  return Layered(ini_path, kSectionClassPath, kKeyClassPath);
}

std::u16string ReadModulePathSetting(const std::u16string& ini_path) {
  return Layered(ini_path, kSectionClassPath, kKeyModulePath);
}

bool ReadEmbeddedJar(const std::u16string& ini_path) {
  return IsYes(Layered(ini_path, kSectionApplication, kKeyEmbeddedJar));
}

std::u16string ReadVmParameters(const std::u16string& ini_path) {
  return Layered(ini_path, kSectionRuntime, kKeyVmParameters);
}

bool ReadClassDataSharingAuto(const std::u16string& ini_path) {
  return EqualsIgnoringCase(Layered(ini_path, kSectionRuntime, kKeyClassDataSharing), u"auto");
}

OutputSettings ReadOutputSettings(const std::u16string& ini_path) {
  OutputSettings output;
  output.output_file = Layered(ini_path, kSectionApplication, kKeyOutputFile);
  output.output_append = Layered(ini_path, kSectionApplication, kKeyOutputAppend) == u"yes";
  output.error_file = Layered(ini_path, kSectionApplication, kKeyErrorFile);
  output.error_append = Layered(ini_path, kSectionApplication, kKeyErrorAppend) == u"yes";
  return output;
}

std::u16string ReadDownloadUrl(const std::u16string& ini_path) {
  return Layered(ini_path, kSectionRuntime, kKeyDownloadUrl);
}

std::u16string ReadExtraArguments(const std::u16string& ini_path) {
  return Layered(ini_path, kSectionApplication, kKeyCmd);
}

ServiceStopSettings ReadServiceStopSettings(const std::u16string& ini_path) {
  ServiceStopSettings settings;
  settings.method = Layered(ini_path, kSectionApplication, kKeyServiceStopMethod);
  const std::optional<uint32_t> seconds = StopSeconds(Layered(ini_path, kSectionApplication, kKeyServiceStopTimeout));
  if (seconds) settings.timeout_seconds = *seconds;
  return settings;
}

std::u16string ReadAppUserModelId(const std::u16string& ini_path) {
  return Layered(ini_path, kSectionApplication, kKeyAppUserModelId);
}

std::u16string AppUserModelIdFault(std::u16string_view id) {
  constexpr size_t kLongest = 128;  // what SetCurrentProcessExplicitAppUserModelID takes
  if (id.size() > kLongest) return u"it is longer than 128 characters";
  if (id.find_first_of(u" \t") != std::u16string_view::npos) return u"it holds a space";
  return {};
}

}  // namespace zev
