// The native library path and the process environment prepared for the chosen runtime.
#pragma once
#include <string>

#include "config/launcher_configuration.h"
#include "options/jvm_option_list.h"

namespace zev {

// Sets ZEV_JVM_PATH, ZEV_JVM_HOME and the search path for the runtime of `jvm_library_path`,
// and puts the native library path option first into `options` when "Library Path" is set.
void PrepareLibraryPathAndEnvironment(const LauncherSettings& settings, const std::u16string& jvm_library_path,
                                      JvmOptionList& options);

}  // namespace zev
