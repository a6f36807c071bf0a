// The launcher configuration read at start-up from the INI file beside the executable (and
// the per-user settings file for "JRE Path").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/java_version.h"

namespace zev {

// "JVM Type": 0 any type, 1 "server", 2 "favor_server".
enum JvmType : int32_t { kJvmTypeAny = 0, kJvmTypeServer = 1, kJvmTypeFavorServer = 2 };

// From "JVM Source": which kinds of runtime the installed-runtime search visits and favours.
struct RuntimeKindSwitches {
  bool jdk_kind = false;
  bool jre_kind = false;
  bool kind_ranking = true;
  friend bool operator==(const RuntimeKindSwitches&, const RuntimeKindSwitches&) = default;
};

// From "VM Provider": which vendors the installed-runtime search visits and favours.
struct VendorSwitches {
  bool jrockit_searched = false;
  bool javasoft_searched = true;
  bool ibm_searched = false;
  bool jrockit_favoured = false;
  bool javasoft_favoured = true;
  bool ibm_favoured = false;

  // IBM runtimes admitted or favoured: the Java main thread then stays attached after main.
  bool IbmAdmitted() const { return ibm_searched || ibm_favoured; }
  friend bool operator==(const VendorSwitches&, const VendorSwitches&) = default;
};

// The settings read at start-up. Values are kept as read: nothing is trimmed, expanded or
// validated beyond the conversions noted.
struct LauncherSettings {
  std::u16string product_code;                  // "Product Code"
  std::u16string product_name;                  // "Product Name"
  JavaVersion minimum_version;                  // "Minimum Version", fill 0
  JavaVersion maximum_version;                  // "Maximum Version", fill 65535
  bool service = false;                         // "Application Type" is exactly "service"
  std::vector<std::u16string> preferred_versions;  // "Preferred versions" split at ';'
  std::u16string stored_runtime_path;           // "JRE Path"
  int32_t jvm_type = kJvmTypeAny;               // "JVM Type"
  RuntimeKindSwitches kinds;                    // "JVM Source"
  VendorSwitches vendors;                       // "VM Provider"
  std::u16string main_class;                    // "Main Class", '.' replaced by '/'
  bool failure_check = false;                   // "Failure Check" is "Yes", any case
  bool override_working_dir = false;            // "Override WorkingDir" is "Yes", any case
  std::u16string system_path;                   // "System Path"
  std::u16string library_path;                  // "Library Path"
  std::u16string pair_product;                  // "Pair Product"
  bool pair_return_code = false;                // "Pair Return Code" is "Yes", any case
};

// Section names of the INI file.
inline constexpr std::u16string_view kSectionProduct = u"Product Information";
inline constexpr std::u16string_view kSectionRuntime = u"Java Runtime Environment";
inline constexpr std::u16string_view kSectionApplication = u"Application";
inline constexpr std::u16string_view kSectionClassPath = u"Class Path";
inline constexpr std::u16string_view kSectionDisplay = u"Display";

// Conversions of single values.
int32_t JvmTypeFromText(std::u16string_view value);
void ApplyJvmSource(std::u16string_view value, RuntimeKindSwitches& kinds);
void ApplyVmProvider(std::u16string_view value, VendorSwitches& vendors);
bool IsYes(std::u16string_view value);  // "Yes" without regard to case

// Reads the configuration into `settings`. `ini_path` is the INI file beside the launcher;
// the per-user settings file of `executable_path` is consulted for "JRE Path" when the
// application is not a service and the file exists. False, after message 210, when no
// main class is configured; later keys are then not read.
bool ReadLauncherConfigurationFrom(const std::u16string& ini_path, const std::u16string& executable_path,
                                   LauncherSettings& settings);

// ReadLauncherConfigurationFrom with the INI path and the per-user path of this executable.
// False also when the INI path cannot be formed (without a message of its own).
bool ReadLauncherConfiguration(LauncherSettings& settings);

}  // namespace zev
