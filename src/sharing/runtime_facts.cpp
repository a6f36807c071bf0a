#include "sharing/runtime_facts.h"

#include "os/files/file_info.h"
#include "os/files/file_system.h"
#include "util/java_version.h"
#include "util/path.h"
#include "util/release_file.h"
#include "util/utf.h"

namespace zev {

namespace {

// A release file is a few kilobytes; anything beyond this is not read.
constexpr size_t kReleaseFileLimit = 64 * 1024;

// The java launcher below a runtime folder, which assembles an ahead-of-time cache.
std::u16string JavaLauncherName(PathStyle style = kNativePathStyle) {
  return style == PathStyle::kWindows ? u"bin\\java.exe" : u"bin/java";
}

bool Names(std::string_view text, std::string_view word) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower.find(word) != std::string::npos;
}

bool IsHotSpot(std::string_view release_file) {
  if (const auto variant = ReleaseFileValue(release_file, "JVM_VARIANT")) return Names(*variant, "hotspot");
  const std::string implementor = ReleaseFileValue(release_file, "IMPLEMENTOR").value_or("");
  for (std::string_view vendor : {"openj9", "ibm", "international business machines"}) {
    if (Names(implementor, vendor)) return false;
  }
  return true;
}

}  // namespace

RuntimeFacts RuntimeFactsOf(std::string_view release_file, bool java_launcher) {
  RuntimeFacts facts;
  facts.feature_version = FeatureVersionOf(Utf8ToUtf16(ReleaseFileValue(release_file, "JAVA_VERSION").value_or("")));
  facts.hotspot = IsHotSpot(release_file);
  facts.java_launcher = java_launcher;
  return facts;
}

std::u16string RuntimeFolderOfLibrary(std::u16string_view jvm_library_path) {
  std::u16string_view folder = jvm_library_path;
  for (int i = 0; i < 3; ++i) {
    const size_t separator = folder.rfind(SeparatorOf(kNativePathStyle));
    if (separator == std::u16string_view::npos) return {};
    folder = folder.substr(0, separator);
  }
  return std::u16string(folder);
}

std::u16string JavaLauncherOf(std::u16string_view jvm_library_path) {
  const std::u16string folder = RuntimeFolderOfLibrary(jvm_library_path);
  if (folder.empty()) return {};
  return folder + SeparatorOf(kNativePathStyle) + JavaLauncherName();
}

RuntimeFacts ReadRuntimeFacts(std::u16string_view jvm_library_path) {
  const std::u16string folder = RuntimeFolderOfLibrary(jvm_library_path);
  if (folder.empty()) return {};
  const std::u16string separator(1, SeparatorOf(kNativePathStyle));
  const auto launcher_info = os::QueryFileInfo(ApplyLongPathRule(JavaLauncherOf(jvm_library_path)), true);
  const bool has_launcher = launcher_info && launcher_info->kind == os::FileKind::kRegular && launcher_info->executable;
  const auto release = os::ReadFileStart(ApplyLongPathRule(folder + separator + u"release"), kReleaseFileLimit);
  return RuntimeFactsOf(release.value_or(""), has_launcher);
}

SharingForm SharingFormFor(const RuntimeFacts& runtime, bool assembled_apart) {
  if (!runtime.hotspot || runtime.feature_version < 13) return SharingForm::kNone;
  if (assembled_apart && runtime.java_launcher && runtime.feature_version >= 17) {
    return runtime.feature_version >= 24 ? SharingForm::kLinkedClassList : SharingForm::kClassList;
  }
  if (runtime.feature_version >= 25 && runtime.java_launcher) return SharingForm::kAotCache;
  if (runtime.feature_version >= 19) return SharingForm::kAutoCreate;
  return SharingForm::kArchiveAtExit;
}

}  // namespace zev
