// The native library path and the process environment prepared for the chosen runtime.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/launch_context.h"
#include "config/launcher_configuration.h"
#include "options/jvm_option_list.h"
#include "options/passable_paths.h"
#include "text/failure.h"
#include "util/path.h"

namespace zev {

// The folders of a runtime derived from its JVM library path.
struct RuntimeFolders {
  std::u16string home;  // the runtime folder without a final separator (ZEV_JVM_HOME)
  std::u16string bin;   // its bin folder, added to the search path
  std::u16string lib;   // its lib folder, last on the native library path
};

// Windows: home is the library path with three components cut off (C:\Java\jre for
// C:\Java\jre\bin\server\jvm.dll), bin with two (C:\Java\jre\bin), lib is bin's parent
// folder followed by "lib". Linux: home likewise (/java/jre for
// /java/jre/lib/server/libjvm.so), bin and lib are home followed by /bin and /lib. Cutting
// a path without a separator leaves it as it is.
RuntimeFolders RuntimeFoldersOf(std::u16string_view jvm_library_path, PathStyle style = kNativePathStyle);

// The text of the native library path option, after "-Djava.library.path=": the (expanded)
// "Library Path" value, the launcher folder with its final separator, ".", the entries of
// the search path as it was (left out when it is empty), and the runtime's lib folder,
// joined by the list separator.
std::u16string NativeLibraryPath(std::u16string_view library_path, std::u16string_view launcher_folder,
                                 std::u16string_view old_search_path, const RuntimeFolders& runtime,
                                 PathStyle style = kNativePathStyle);

// The new search path: the (expanded) "System Path" value, the search path as it was (left
// out when it is empty), and the runtime's bin folder, joined by the list separator.
std::u16string NewSearchPath(std::u16string_view system_path, std::u16string_view old_search_path,
                             const RuntimeFolders& runtime, PathStyle style = kNativePathStyle);

// The name of the process search path variable: "Path" (Windows matches it in any case),
// "PATH" on Linux.
std::u16string_view SearchPathVariable(PathStyle style = kNativePathStyle);

// The launcher's folder as ZEV_APP_DIR holds it: without its final separator, except for a
// root, which needs it (C:\, /). `launcher_folder` ends with a separator.
std::u16string AppFolderVariableValue(std::u16string_view launcher_folder, PathStyle style = kNativePathStyle);

// The folders of a "Library Path" value (references expanded, as the option gives them) that
// do not exist, each as written and as expanded.
struct MissingFolder {
  std::u16string written;
  std::u16string expanded;
};
std::vector<MissingFolder> MissingLibraryFolders(std::u16string_view library_path);

// Sets ZEV_APP_DIR (the launcher's folder, when known), ZEV_JVM_PATH, ZEV_JVM_HOME and the
// search path for the runtime of `jvm_library_path`,
// and appends the native library path option to `options` when `library_path` ("Library
// Path") is set and the launcher's folder (ending with a separator) is known. %NAME%
// references in the two settings are expanded after ZEV_JVM_PATH and ZEV_JVM_HOME are set,
// so they may use them. Lists in the settings are written with ';' on every platform.
// Folders the JVM's narrow text lacks letters for are given in their short form (`narrowing`);
// failure 232 when a folder of the setting, the launcher's folder or the runtime's lib folder
// cannot be given so (no option is added then). A folder of the inherited search path that
// cannot be is given as before: the application does not depend on it.
std::optional<Failure> PrepareLibraryPathAndEnvironmentFor(std::u16string_view library_path,
                                                           std::u16string_view system_path,
                                                           const std::u16string& jvm_library_path,
                                                           const std::optional<std::u16string>& launcher_folder,
                                                           JvmOptionList& options,
                                                           const NarrowTextRules& narrowing = {});

// The same for the launcher of `context` and its settings.
std::optional<Failure> PrepareLibraryPathAndEnvironment(const LaunchContext& context, const LauncherSettings& settings,
                                                        const std::u16string& jvm_library_path, JvmOptionList& options);

}  // namespace zev
