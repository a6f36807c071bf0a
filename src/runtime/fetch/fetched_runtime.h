// What a fetched runtime must be before the launcher loads anything from it: a runtime root
// (the folder itself, or the archive's one top folder) holding the JVM library the
// configured "JVM Type" picks, of this launcher's own bitness (a runtime for the paired
// launcher is refused: nothing would hand it over), and a `release` file whose JAVA_VERSION
// lies within the configured limits. "JVM Source" and "VM Provider" do not apply: the
// application named this very runtime.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/launcher_configuration.h"

namespace zev {

enum class RuntimeVerdict : uint8_t {
  kUsable,
  kNoJvmLibrary,   // no library of the type, in the folder or its one top folder
  kOtherBitness,   // a 32-bit runtime for the 64-bit launcher, or the other way round
  kNoRelease,      // no `release` file, or one without a readable JAVA_VERSION
  kOutsideLimits,  // its version lies outside "Minimum Version" and "Maximum Version"
};

struct FetchedRuntimeCheck {
  RuntimeVerdict verdict = RuntimeVerdict::kNoJvmLibrary;
  std::u16string root;     // the runtime root, ending with a separator; empty when none was found
  std::u16string library;  // the JVM library chosen in it
  std::u16string version;  // JAVA_VERSION as written
};

// The trace's and the inspector's words for a verdict.
std::u16string_view RuntimeVerdictName(RuntimeVerdict verdict);

// Checks an unpacked archive in `folder` (ending with a separator): the folder itself is the
// runtime root when it holds a JVM library, otherwise its only subfolder is.
FetchedRuntimeCheck CheckFetchedRuntime(std::u16string_view folder, const LauncherSettings& settings);
// The same checks of a runtime root that is known already (the store's marker names it).
FetchedRuntimeCheck CheckRuntimeRoot(std::u16string_view root, const LauncherSettings& settings);

}  // namespace zev
