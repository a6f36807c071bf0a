#include "app/remembered_runtime.h"

namespace zev {

void RememberChosenRuntime(const LauncherSettings&, const std::u16string&) {}

}  // namespace zev
