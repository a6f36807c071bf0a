#include "config/launcher_configuration.h"

#include "app/messages.h"
#include "app/paths.h"
#include "config/per_user_settings.h"
#include "config/settings_store.h"
#include "util/file_system.h"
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

namespace {

void ReadProductInformation(const std::u16string& ini_path, LauncherSettings& settings) {
  IniFileStore file(ini_path);
  settings.product_code = file.GetValue(kSectionProduct, u"Product Code");
  settings.product_name = file.GetValue(kSectionProduct, u"Product Name");
}

// "JRE Path": for an application that is not a service, an existing per-user file decides,
// even when it lacks the key.
std::u16string ReadStoredRuntimePath(LayeredSettingsStore& layered, const std::u16string& executable_path,
                                     const LauncherSettings& settings) {
  if (!settings.service) {
    const std::u16string per_user_path =
        PerUserSettingsPath(executable_path, settings.product_name, settings.product_code, false);
    FileFinder finder;
    if (finder.FindFile(per_user_path)) return IniFileStore(per_user_path).GetValue(kSectionRuntime, u"JRE Path");
  }
  return layered.GetValue(kSectionRuntime, u"JRE Path");
}

void ReadApplicationFlags(LayeredSettingsStore& layered, LauncherSettings& settings) {
  settings.failure_check = IsYes(layered.GetValue(kSectionApplication, u"Failure Check"));
  settings.override_working_dir = IsYes(layered.GetValue(kSectionApplication, u"Override WorkingDir"));
  settings.system_path = layered.GetValue(kSectionRuntime, u"System Path");
  settings.library_path = layered.GetValue(kSectionRuntime, u"Library Path");
  settings.pair_product = layered.GetValue(kSectionApplication, u"Pair Product");
  settings.pair_return_code = IsYes(layered.GetValue(kSectionApplication, u"Pair Return Code"));
}

}  // namespace

bool ReadLauncherConfigurationFrom(const std::u16string& ini_path, const std::u16string& executable_path,
                                   LauncherSettings& settings) {
  ReadProductInformation(ini_path, settings);
  LayeredSettingsStore layered(ini_path);
  settings.minimum_version = JavaVersion::LimitFromText(layered.GetValue(kSectionRuntime, u"Minimum Version"), 0);
  settings.maximum_version =
      JavaVersion::LimitFromText(layered.GetValue(kSectionRuntime, u"Maximum Version"), JavaVersion::kOpen);
  if (layered.GetValue(kSectionApplication, u"Application Type") == u"service") settings.service = true;
  SplitString(layered.GetValue(kSectionRuntime, u"Preferred versions"), u";", settings.preferred_versions);
  settings.stored_runtime_path = ReadStoredRuntimePath(layered, executable_path, settings);
  settings.jvm_type = JvmTypeFromText(layered.GetValue(kSectionRuntime, u"JVM Type"));
  ApplyJvmSource(layered.GetValue(kSectionRuntime, u"JVM Source"), settings.kinds);
  ApplyVmProvider(layered.GetValue(kSectionRuntime, u"VM Provider"), settings.vendors);
  const std::u16string main_class = layered.GetValue(kSectionRuntime, u"Main Class");
  if (main_class.empty()) {
    ShowError(kStrNoMainClass);
    return false;
  }
  settings.main_class = ReplaceAll(main_class, u'.', u'/');
  ReadApplicationFlags(layered, settings);
  return true;
}

bool ReadLauncherConfiguration(LauncherSettings& settings) {
  const auto module = ModulePath();
  if (!module) return false;
  const auto ini_path = IniPathOf(*module);
  if (!ini_path) return false;
  return ReadLauncherConfigurationFrom(*ini_path, *module, settings);
}

}  // namespace zev
