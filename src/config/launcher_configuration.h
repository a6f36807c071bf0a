// The launcher configuration read at start-up from the INI file beside the executable (and
// the per-user settings file for "JRE Path").
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/launch_context.h"
#include "text/failure.h"
#include "util/java_version.h"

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
  std::u16string product_code;                     // "Product Code"
  std::u16string product_name;                     // "Product Name"
  JavaVersion minimum_version;                     // "Minimum Version", fill 0
  JavaVersion maximum_version;                     // "Maximum Version", fill 65535
  bool service = false;                            // "Application Type" is exactly "service"
  std::vector<std::u16string> preferred_versions;  // "Preferred versions" split at ';'
  std::u16string stored_runtime_path;              // "JRE Path"
  int32_t jvm_type = kJvmTypeAny;                  // "JVM Type"
  RuntimeKindSwitches kinds;                       // "JVM Source"
  VendorSwitches vendors;                          // "VM Provider"
  std::u16string main_class;                       // "Main Class", '.' replaced by '/'
  std::u16string main_jar;                         // "Main Jar", as written
  std::u16string main_module;                      // "Main Module": module or module/class
  bool failure_check = false;                      // "Failure Check" is "Yes", any case
  bool override_working_dir = false;               // "Override WorkingDir" is "Yes", any case
  std::u16string system_path;                      // "System Path"
  std::u16string library_path;                     // "Library Path"
  std::u16string pair_product;                     // "Pair Product"
  bool pair_return_code = false;                   // "Pair Return Code" is "Yes", any case
  bool search_other_runtimes = true;               // "Search Other Runtimes" is not "No", any case
};

// Conversions of single values.
int32_t JvmTypeFromText(std::u16string_view value);
void ApplyJvmSource(std::u16string_view value, RuntimeKindSwitches& kinds);
void ApplyVmProvider(std::u16string_view value, VendorSwitches& vendors);
bool IsYes(std::u16string_view value);  // "Yes" without regard to case
bool IsNo(std::u16string_view value);   // "No" without regard to case

// Reads the configuration into `settings`. `ini_path` is the INI file beside the launcher;
// the per-user settings file of `executable_path` is consulted for "JRE Path" when the
// application is not a service and the file exists. Failure 210 when no main class is
// configured; later keys are then not read. A Pair Product that names this launcher
// itself is left empty (PairProductNamesThisLauncher).
std::optional<Failure> ReadLauncherConfigurationFrom(const std::u16string& ini_path,
                                                     const std::u16string& executable_path, LauncherSettings& settings);

// Whether a "Pair Product" value names the launcher at `executable_path` itself (through any
// link, in any case the platform ignores). Such a launcher would hand each start over to a
// new copy of itself without end, so the configuration takes it as no Pair Product.
bool PairProductNamesThisLauncher(std::u16string_view pair_product, const std::u16string& executable_path);

// ReadLauncherConfigurationFrom for the launcher of `context`. When its INI path cannot be
// formed nothing is read and the result is a failure without a message (id 0).
std::optional<Failure> ReadLauncherConfiguration(const LaunchContext& context, LauncherSettings& settings);

// Writes `folder` as "JRE Path" into the INI or per-user file at `file`, creating the file
// and the section as needed. False when it could not be written.
bool WriteStoredRuntimePath(const std::u16string& file, std::u16string_view folder);

}  // namespace zev
