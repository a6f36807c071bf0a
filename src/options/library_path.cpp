#include "options/library_path.h"

namespace zev {

void PrepareLibraryPathAndEnvironment(const LauncherSettings&, const std::u16string&, JvmOptionList&) {}

}  // namespace zev
