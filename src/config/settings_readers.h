// Typed readers of the INI keys that are read when they are needed, after the launcher
// configuration: the application type, single instance, the splash keys, the class path,
// the VM parameters, the output files and "Cmd". Each read goes to the INI file at that
// moment (through the layered store unless noted); nothing is cached or validated beyond
// the conversions noted.
#pragma once
#include <cstdint>
#include <string>

namespace zev {

// "Application Type" is exactly "service".
bool ReadIsService(const std::u16string& ini_path);

// "Single Instance" is exactly "yes" and "Application Type" is not exactly "service" (the
// type is read first).
bool ReadSingleInstanceWanted(const std::u16string& ini_path);

// The keys of section "Display", read from that section only (the "+" rule does not apply).
struct SplashSettings {
  std::u16string image;        // "Splash Screen", used exactly as written
  std::u16string shadow;       // "Splash Screen Shadow"
  bool prefer_native = false;  // "Preffer Native Splash Screen" is "Yes", any case
};
SplashSettings ReadSplashSettings(const std::u16string& ini_path);

// "Class Path" of section "Class Path", as written (entries separated by ';').
std::u16string ReadClassPathSetting(const std::u16string& ini_path);
// "Module Path" of section "Class Path", as written (entries separated by ';').
std::u16string ReadModulePathSetting(const std::u16string& ini_path);
// "Embedded Jar" is "Yes", any case.
bool ReadEmbeddedJar(const std::u16string& ini_path);

// "Virtual Machine Parameters", as written.
std::u16string ReadVmParameters(const std::u16string& ini_path);

// "Class Data Sharing" is "auto", any case: the launcher keeps a class-data-sharing archive
// for the application. Any other value, or none, leaves sharing to the configuration.
bool ReadClassDataSharingAuto(const std::u16string& ini_path);

// Where the Java program's standard output and error go ("Output File", "Error File" and
// their append flags, each exactly "yes"); empty names leave a stream alone.
struct OutputSettings {
  std::u16string output_file;
  std::u16string error_file;
  bool output_append = false;
  bool error_append = false;
};
// The names as written: references are the caller's to expand.
OutputSettings ReadOutputSettings(const std::u16string& ini_path);

// "Download URL", as written: the address behind the JRE-not-found dialog's link.
std::u16string ReadDownloadUrl(const std::u16string& ini_path);

// "Cmd", as written.
std::u16string ReadExtraArguments(const std::u16string& ini_path);

// How a service that the service control manager started is asked to end.
struct ServiceStopSettings {
  // "Service Stop Method": the name of a static method of the main class, as written;
  // empty asks through System.exit(0).
  std::u16string method;
  // "Service Stop Timeout": whole seconds from 1 to 3600, written with digits only; any
  // other value, or none, gives the default.
  uint32_t timeout_seconds = kDefaultServiceStopSeconds;

  static constexpr uint32_t kDefaultServiceStopSeconds = 20;
};
ServiceStopSettings ReadServiceStopSettings(const std::u16string& ini_path);

// "App User Model ID", as written: the identity Windows groups and pins the application's
// windows by (Company.Product.SubProduct). Checked by AppUserModelIdFault before use.
std::u16string ReadAppUserModelId(const std::u16string& ini_path);

// Why Windows would not take `id` as an App User Model ID (more than 128 characters, a
// space in it); empty when it would.
std::u16string AppUserModelIdFault(std::u16string_view id);

}  // namespace zev
