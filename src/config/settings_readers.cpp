#include "config/settings_readers.h"

#include "config/ini_keys.h"
#include "config/launcher_configuration.h"
#include "config/setting_reads.h"
#include "util/strings.h"

namespace zev {

namespace {

std::u16string Layered(const std::u16string& ini_path, std::u16string_view section, std::u16string_view key) {
  return ReadLayeredSetting(ini_path, section, key);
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

}  // namespace zev
