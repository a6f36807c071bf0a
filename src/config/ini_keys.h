// Every section and key of the INI file the launcher reads, in one place: nothing outside
// config names one.
#pragma once
#include <string_view>

namespace zev {

inline constexpr std::u16string_view kSectionProduct = u"Product Information";
inline constexpr std::u16string_view kSectionRuntime = u"Java Runtime Environment";
inline constexpr std::u16string_view kSectionApplication = u"Application";
inline constexpr std::u16string_view kSectionClassPath = u"Class Path";
inline constexpr std::u16string_view kSectionDisplay = u"Display";

// [Product Information], read from its own section only.
inline constexpr std::u16string_view kKeyProductName = u"Product Name";
inline constexpr std::u16string_view kKeyProductCode = u"Product Code";

// [Java Runtime Environment]
inline constexpr std::u16string_view kKeyMainClass = u"Main Class";
inline constexpr std::u16string_view kKeyMainJar = u"Main Jar";
inline constexpr std::u16string_view kKeyMainModule = u"Main Module";
inline constexpr std::u16string_view kKeyMinimumVersion = u"Minimum Version";
inline constexpr std::u16string_view kKeyMaximumVersion = u"Maximum Version";
inline constexpr std::u16string_view kKeyPreferredVersions = u"Preferred versions";
inline constexpr std::u16string_view kKeyJrePath = u"JRE Path";
inline constexpr std::u16string_view kKeyJvmType = u"JVM Type";
inline constexpr std::u16string_view kKeyJvmSource = u"JVM Source";
inline constexpr std::u16string_view kKeyVmProvider = u"VM Provider";
inline constexpr std::u16string_view kKeySystemPath = u"System Path";
inline constexpr std::u16string_view kKeyLibraryPath = u"Library Path";
inline constexpr std::u16string_view kKeyVmParameters = u"Virtual Machine Parameters";
inline constexpr std::u16string_view kKeySearchOtherRuntimes = u"Search Other Runtimes";
inline constexpr std::u16string_view kKeyClassDataSharing = u"Class Data Sharing";
inline constexpr std::u16string_view kKeyDownloadUrl = u"Download URL";
inline constexpr std::u16string_view kKeyRuntimeArchiveUrl = u"Runtime Archive URL";
inline constexpr std::u16string_view kKeyRuntimeArchiveSha256 = u"Runtime Archive SHA-256";
inline constexpr std::u16string_view kKeyRuntimeArchiveSize = u"Runtime Archive Size";

// [Application]
inline constexpr std::u16string_view kKeyApplicationType = u"Application Type";
inline constexpr std::u16string_view kKeyFailureCheck = u"Failure Check";
inline constexpr std::u16string_view kKeyOverrideWorkingDir = u"Override WorkingDir";
inline constexpr std::u16string_view kKeyPairProduct = u"Pair Product";
inline constexpr std::u16string_view kKeyPairReturnCode = u"Pair Return Code";
inline constexpr std::u16string_view kKeySingleInstance = u"Single Instance";
inline constexpr std::u16string_view kKeyEmbeddedJar = u"Embedded Jar";
inline constexpr std::u16string_view kKeyOutputFile = u"Output File";
inline constexpr std::u16string_view kKeyOutputAppend = u"Output Append";
inline constexpr std::u16string_view kKeyErrorFile = u"Error File";
inline constexpr std::u16string_view kKeyErrorAppend = u"Error Append";
inline constexpr std::u16string_view kKeyCmd = u"Cmd";
inline constexpr std::u16string_view kKeyServiceStopMethod = u"Service Stop Method";
inline constexpr std::u16string_view kKeyServiceStopTimeout = u"Service Stop Timeout";
inline constexpr std::u16string_view kKeyAppUserModelId = u"App User Model ID";

// [Class Path]
inline constexpr std::u16string_view kKeyClassPath = u"Class Path";
inline constexpr std::u16string_view kKeyModulePath = u"Module Path";

// [Display], read from its own section only.
inline constexpr std::u16string_view kKeySplashImage = u"Splash Screen";
inline constexpr std::u16string_view kKeySplashShadow = u"Splash Screen Shadow";
inline constexpr std::u16string_view kKeyPreferNativeSplash = u"Preffer Native Splash Screen";

// Every key the launcher reads, with its section, and whether the section of the same name
// followed by "+" may give it too. For checking a file against what the launcher knows.
struct KnownKey {
  std::u16string_view section;
  std::u16string_view key;
  bool plus_section = true;
};

inline constexpr KnownKey kKnownKeys[] = {
    {kSectionProduct, kKeyProductName, false},
    {kSectionProduct, kKeyProductCode, false},
    {kSectionRuntime, kKeyMainClass},
    {kSectionRuntime, kKeyMainJar},
    {kSectionRuntime, kKeyMainModule},
    {kSectionRuntime, kKeyMinimumVersion},
    {kSectionRuntime, kKeyMaximumVersion},
    {kSectionRuntime, kKeyPreferredVersions},
    {kSectionRuntime, kKeyJrePath},
    {kSectionRuntime, kKeyJvmType},
    {kSectionRuntime, kKeyJvmSource},
    {kSectionRuntime, kKeyVmProvider},
    {kSectionRuntime, kKeySystemPath},
    {kSectionRuntime, kKeyLibraryPath},
    {kSectionRuntime, kKeyVmParameters},
    {kSectionRuntime, kKeySearchOtherRuntimes},
    {kSectionRuntime, kKeyClassDataSharing},
    {kSectionRuntime, kKeyDownloadUrl},
    {kSectionRuntime, kKeyRuntimeArchiveUrl},
    {kSectionRuntime, kKeyRuntimeArchiveSha256},
    {kSectionRuntime, kKeyRuntimeArchiveSize},
    {kSectionApplication, kKeyApplicationType},
    {kSectionApplication, kKeyFailureCheck},
    {kSectionApplication, kKeyOverrideWorkingDir},
    {kSectionApplication, kKeyPairProduct},
    {kSectionApplication, kKeyPairReturnCode},
    {kSectionApplication, kKeySingleInstance},
    {kSectionApplication, kKeyEmbeddedJar},
    {kSectionApplication, kKeyOutputFile},
    {kSectionApplication, kKeyOutputAppend},
    {kSectionApplication, kKeyErrorFile},
    {kSectionApplication, kKeyErrorAppend},
    {kSectionApplication, kKeyCmd},
    {kSectionApplication, kKeyServiceStopMethod},
    {kSectionApplication, kKeyServiceStopTimeout},
    {kSectionApplication, kKeyAppUserModelId},
    {kSectionClassPath, kKeyClassPath},
    {kSectionClassPath, kKeyModulePath},
    {kSectionDisplay, kKeySplashImage, false},
    {kSectionDisplay, kKeySplashShadow, false},
    {kSectionDisplay, kKeyPreferNativeSplash, false},
};

}  // namespace zev
