#include "runtime/fetch/fetched_runtime.h"

#include <vector>

#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "runtime/fetch/runtime_store.h"
#include "runtime/installed_runtimes.h"
#include "runtime/library_choice.h"
#include "util/java_version.h"
#include "util/path.h"

namespace zev {

namespace {

// The entries of a folder other than "." and "..", and whether each is a folder.
std::vector<std::pair<std::u16string, bool>> EntriesOf(std::u16string_view folder) {
  std::vector<std::pair<std::u16string, bool>> entries;
  os::DirectorySearch search;
  if (!search.First(ApplyLongPathRule(std::u16string(folder) + u"*"))) return entries;
  do {
    const std::u16string name = search.Name();
    if (name != u"." && name != u"..") entries.emplace_back(name, search.IsDirectory());
  } while (search.Next());
  return entries;
}

// The archive's one top folder, when the folder holds nothing else (the store's marker aside).
std::u16string OnlySubfolder(std::u16string_view folder) {
  std::u16string only;
  for (const auto& [name, is_folder] : EntriesOf(folder)) {
    if (name == kCompleteMarker) continue;
    if (!is_folder || !only.empty()) return {};
    only = name;
  }
  return only.empty() ? only : WithTrailingSeparator(std::u16string(folder) + only);
}

}  // namespace

std::u16string_view RuntimeVerdictName(RuntimeVerdict verdict) {
  switch (verdict) {
    case RuntimeVerdict::kUsable: return u"usable";
    case RuntimeVerdict::kNoJvmLibrary: return u"no JVM library of the configured type";
    case RuntimeVerdict::kOtherBitness: return u"a runtime of the other bitness";
    case RuntimeVerdict::kNoRelease: return u"no release file with JAVA_VERSION";
    case RuntimeVerdict::kOutsideLimits: return u"version outside the limits";
  }
  return u"?";
}

FetchedRuntimeCheck CheckRuntimeRoot(std::u16string_view root, const LauncherSettings& settings) {
  FetchedRuntimeCheck check;
  check.root = std::u16string(root);
  check.library = ChooseJvmLibrary(root, settings.jvm_type).path;
  if (check.library.empty()) return check;
  if (IsOtherBitnessLibrary(check.library)) {
    check.verdict = RuntimeVerdict::kOtherBitness;
    return check;
  }
  check.version = ReleaseFileVersion(ReadReleaseFile(root));
  JavaVersion version;
  if (!JavaVersion::Parse(check.version, 0, version)) {
    check.verdict = RuntimeVerdict::kNoRelease;
  } else {
    check.verdict = WithinLimits(version, settings) ? RuntimeVerdict::kUsable : RuntimeVerdict::kOutsideLimits;
  }
  return check;
}

FetchedRuntimeCheck CheckFetchedRuntime(std::u16string_view folder, const LauncherSettings& settings) {
  FetchedRuntimeCheck check = CheckRuntimeRoot(folder, settings);
  if (!check.library.empty()) return check;
  const std::u16string top = OnlySubfolder(folder);
  return top.empty() ? FetchedRuntimeCheck{} : CheckRuntimeRoot(top, settings);
}

}  // namespace zev
