#include "config/launcher_configuration.h"

#include "config/ini_keys.h"
#include "config/per_user_settings.h"
#include "config/setting_reads.h"
#include "config/settings_readers.h"
#include "config/settings_store.h"
#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "os/trace.h"
#include "util/path.h"
#include "util/split_string.h"
#include "util/strings.h"

namespace zev {

int32_t JvmTypeFromText(std::u16string_view value) {
  if (value == u"server") return kJvmTypeServer;
  if (value == u"favor_server") return kJvmTypeFavorServer;
  return kJvmTypeAny;
}

void ApplyJvmSource(std::u16string_view value, RuntimeKindSwitches& kinds) {
  if (!value.empty()) kinds.kind_ranking = value == u"favor_JRE" || value == u"favor_JDK";
  kinds.jdk_kind = value == u"favor_JDK" || value == u"only_JDK" || value.empty();
  kinds.jre_kind = value == u"favor_JRE" || value == u"only_JRE" || value.empty();
}

void ApplyVmProvider(std::u16string_view value, VendorSwitches& vendors) {
  struct Row {
    std::u16string_view value;
    VendorSwitches switches;  // jrockit, javasoft, ibm searched; then favoured
  };
  static const Row kRows[] = {
      {u"jrockit", {true, false, false, true, false, false}},
      {u"ibm", {false, false, true, false, false, true}},
      {u"favor_sun", {true, true, true, false, true, false}},
      {u"favor_jrockit", {true, true, true, true, false, false}},
      {u"favor_ibm", {true, true, true, false, false, true}},
      {u"any", {true, true, true, false, false, false}},
  };
  for (const Row& row : kRows) {
    if (EqualsIgnoringCase(value, row.value)) {
      vendors = row.switches;
      return;
    }
  }
}

bool IsYes(std::u16string_view value) { return EqualsIgnoringCase(value, u"Yes"); }
bool IsNo(std::u16string_view value) { return EqualsIgnoringCase(value, u"No"); }

namespace {

void ReadProductInformation(const std::u16string& ini_path, LauncherSettings& settings) {
  settings.product_code = ReadOwnSectionSetting(ini_path, kSectionProduct, kKeyProductCode);
  settings.product_name = ReadOwnSectionSetting(ini_path, kSectionProduct, kKeyProductName);
}

// The launcher's settings are read one at a time, each from the INI file at that moment.
class LayeredReader {
 public:
  explicit LayeredReader(const std::u16string& ini_path) : ini_path_(ini_path) {}
  std::u16string GetValue(std::u16string_view section, std::u16string_view key) const {
    return ReadLayeredSetting(ini_path_, section, key);
  }

 private:
  const std::u16string& ini_path_;
};

// "JRE Path": for an application that is not a service, an existing per-user file decides,
// even when it lacks the key.
std::u16string ReadStoredRuntimePath(const LayeredReader& layered, const std::u16string& executable_path,
                                     const LauncherSettings& settings) {
  if (!settings.service) {
    const std::optional<std::u16string> per_user_path =
        PerUserSettingsPath(executable_path, settings.product_name, settings.product_code, false);
    if (!per_user_path) {
      os::Trace(u"per-user file: none (no application-data folder)");
    } else {
      const bool exists = os::NameExists(*per_user_path);
      os::Trace(u"per-user file ", *per_user_path, exists ? u" (exists: it decides JRE Path)" : u" (not found)");
      if (exists) return ReadPerUserSetting(*per_user_path, kSectionRuntime, kKeyJrePath);
    }
  }
  return layered.GetValue(kSectionRuntime, kKeyJrePath);
}

void ReadApplicationFlags(const LayeredReader& layered, LauncherSettings& settings) {
  settings.failure_check = IsYes(layered.GetValue(kSectionApplication, kKeyFailureCheck));
  settings.override_working_dir = IsYes(layered.GetValue(kSectionApplication, kKeyOverrideWorkingDir));
  settings.system_path = layered.GetValue(kSectionRuntime, kKeySystemPath);
  settings.library_path = layered.GetValue(kSectionRuntime, kKeyLibraryPath);
  settings.pair_product = layered.GetValue(kSectionApplication, kKeyPairProduct);
  settings.pair_return_code = IsYes(layered.GetValue(kSectionApplication, kKeyPairReturnCode));
}

}  // namespace

std::optional<Failure> ReadLauncherConfigurationFrom(const std::u16string& ini_path,
                                                     const std::u16string& executable_path,
                                                     LauncherSettings& settings) {
  ReadProductInformation(ini_path, settings);
  const LayeredReader layered(ini_path);
  settings.minimum_version = JavaVersion::LimitFromText(layered.GetValue(kSectionRuntime, kKeyMinimumVersion), 0);
  settings.maximum_version =
      JavaVersion::LimitFromText(layered.GetValue(kSectionRuntime, kKeyMaximumVersion), JavaVersion::kOpen);
  if (ReadIsService(ini_path)) settings.service = true;
  SplitString(layered.GetValue(kSectionRuntime, kKeyPreferredVersions), u";", settings.preferred_versions);
  settings.stored_runtime_path = ReadStoredRuntimePath(layered, executable_path, settings);
  settings.jvm_type = JvmTypeFromText(layered.GetValue(kSectionRuntime, kKeyJvmType));
  ApplyJvmSource(layered.GetValue(kSectionRuntime, kKeyJvmSource), settings.kinds);
  ApplyVmProvider(layered.GetValue(kSectionRuntime, kKeyVmProvider), settings.vendors);
  const std::u16string main_class = layered.GetValue(kSectionRuntime, kKeyMainClass);
  // A runnable jar names its main class in its manifest, a module in its descriptor.
  settings.main_jar = layered.GetValue(kSectionRuntime, kKeyMainJar);
  settings.main_module = layered.GetValue(kSectionRuntime, kKeyMainModule);
  if (main_class.empty() && settings.main_jar.empty() && settings.main_module.empty()) return Failure(kStrNoMainClass);
  settings.main_class = ReplaceAll(main_class, u'.', u'/');
  ReadApplicationFlags(layered, settings);
  if (PairProductNamesThisLauncher(settings.pair_product, executable_path)) {
    os::Trace(u"pair product ", settings.pair_product, u" is this launcher itself: taken as none");
    settings.pair_product.clear();
  }
  settings.search_other_runtimes = !IsNo(layered.GetValue(kSectionRuntime, kKeySearchOtherRuntimes));
  return std::nullopt;
}

bool PairProductNamesThisLauncher(std::u16string_view pair_product, const std::u16string& executable_path) {
  if (pair_product.empty()) return false;
  const std::optional<std::u16string> pair =
      os::ResolvedPath(ResolveFromLauncherFolder(pair_product, LauncherFolderOf(executable_path)));
  const std::optional<std::u16string> self = os::ResolvedPath(executable_path);
  return pair && self && os::FileNameCaseKey(*pair) == os::FileNameCaseKey(*self);
}

std::optional<Failure> ReadLauncherConfiguration(const LaunchContext& context, LauncherSettings& settings) {
  if (!context.ini_path) return Failure::Silent();
  return ReadLauncherConfigurationFrom(*context.ini_path, context.module_path, settings);
}

bool WriteStoredRuntimePath(const std::u16string& file, std::u16string_view folder) {
  return IniFileStore(file).SetValue(kSectionRuntime, kKeyJrePath, folder);
}

}  // namespace zev
