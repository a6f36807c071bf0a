#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/app_identity.h"

namespace zev::os {

std::u16string SetProcessAppUserModelId(std::u16string_view) { return u"Windows only: Linux has no App User Model ID"; }

}  // namespace zev::os
