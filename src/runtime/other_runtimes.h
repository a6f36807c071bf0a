// The other runtimes: those the vendors' registrations of the installed-runtime search do not
// name. Current OpenJDK builds register under their own vendors' keys or not at all, and
// runtimes unpacked from an archive or installed by a tool register nothing; this search
// finds them through JAVA_HOME, those vendors' keys, the search path and the folders they
// are commonly unpacked into. A candidate is judged, ranked and picked by the very code of
// the installed-runtime search, so the same settings mean the same here.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/launcher_configuration.h"
#include "runtime/installed_runtimes.h"
#include "util/path.h"

namespace zev {

// The best other runtime for the settings, or nothing (also when "Search Other Runtimes" is
// "No"). The places of the native view are looked at first; only when none of their runtimes
// qualifies and a Pair Product is configured are the 32-bit ones considered, and a runtime
// found then is to be handed over. Each runtime folder is considered once, however many
// places name it.
std::optional<InstalledRuntime> FindOtherRuntime(const LauncherSettings& settings);

// The same with search places of the caller's own (tests give Linux their fixture roots).
std::optional<InstalledRuntime> FindOtherRuntimeIn(const LauncherSettings& settings, const RuntimeSearchPlaces& places);

// --- building blocks, also used by the tests ---------------------------------------------

class RuntimeFolderSource;
using RuntimeFolderSources = std::vector<std::unique_ptr<RuntimeFolderSource>>;

// The search over places of the caller's own. The 32-bit places are asked for only when their
// turn comes.
std::optional<InstalledRuntime> SearchOtherRuntimes(const LauncherSettings& settings,
                                                    const RuntimeFolderSources& native,
                                                    const std::function<RuntimeFolderSources()>& thirty_two_bit);

// One place other runtimes are named in: an environment variable, a registry key, the search
// path, a folder whose subfolders are runtimes.
class RuntimeFolderSource {
 public:
  virtual ~RuntimeFolderSource() = default;
  // The trace's and the inspector's name of it ("JAVA_HOME", "%ProgramFiles%\Java\*").
  virtual std::u16string Describe() const = 0;
  // The folders it names, in its order, as named (see NamedFolder); empty when it names none.
  // `note` learns the value it was read from (a variable's value, the folder listed) or why
  // it was passed over.
  virtual std::vector<std::u16string> Folders(SourceNote& note) = 0;
};

// The platform's places for a view, in the order they are looked at. The 32-bit view has
// the places of 32-bit runtimes only (Windows: the registry's 32-bit view and
// %ProgramFiles(x86)%; Linux has none).
RuntimeFolderSources OtherRuntimeSources(RegistrationView view, const RuntimeSearchPlaces& places);

// Places built from a description: the folder a variable names, the runtime of the program
// found on a search path (the folder above the bin folder the program lies in, after its
// links are resolved), and the subfolders of a folder (each with `suffix` appended, which
// may be empty). An unset base makes the place name nothing.
std::unique_ptr<RuntimeFolderSource> VariableFolderSource(std::u16string variable);
std::unique_ptr<RuntimeFolderSource> SearchPathSource(std::u16string variable, std::u16string program);
std::unique_ptr<RuntimeFolderSource> SubfolderSource(std::u16string description, std::optional<std::u16string> base,
                                                     std::u16string suffix = {});
// The subfolders of a folder below an environment variable's value ("%ProgramFiles%\Java",
// "$HOME/.jdks").
std::unique_ptr<RuntimeFolderSource> VariableSubfolderSource(const std::u16string& variable,
                                                             const std::u16string& relative,
                                                             std::u16string suffix = {});

// A folder as a place names it, made comparable: blanks at either end and every quotation
// mark removed (no Windows path holds one; JAVA_HOME is often written with them), and
// separators at its end dropped unless it is a root (C:\, /). Empty when nothing is left.
std::u16string NamedFolder(std::u16string_view text, PathStyle style = kNativePathStyle);

// The runtime folder a named folder (ending with a separator) stands for: itself when it is a
// runtime folder with a JVM library of the type, else its jre subfolder when that is one (a
// Java 8 JDK). `core_found` tells whether either had the core library at all.
struct RuntimeFolderMatch {
  std::u16string folder;  // ending with a separator; empty when neither qualifies
  LibraryChoice library;
  bool core_found = false;
};
RuntimeFolderMatch MatchRuntimeFolder(std::u16string_view named, int32_t jvm_type);

// What two names of one runtime folder share: its full path with links resolved, without a
// separator at its end, in the platform's case rules (Windows: case-folded; Linux names are
// case-sensitive and stay as they are).
std::u16string FolderIdentity(std::u16string_view folder);

// The vendor a `release` file gives: on Windows IBM when IMPLEMENTOR names IBM or
// International Business Machines, otherwise JavaSoft; on Linux always JavaSoft, as in the
// installed-runtime search there.
RuntimeVendor VendorOfRelease(std::string_view release_file, PathStyle style = kNativePathStyle);

// The file that makes a runtime folder a JDK (bin\javac.exe, bin/javac).
std::u16string JdkMarkerName(PathStyle style = kNativePathStyle);

}  // namespace zev
