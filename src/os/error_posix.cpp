#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/error.h"

#include <cerrno>

namespace zev::os {

const uint32_t kErrorAlreadyExists = EEXIST;
const uint32_t kErrorInvalidName = EINVAL;

uint32_t LastError() { return static_cast<uint32_t>(errno); }
void SetLastError(uint32_t code) { errno = static_cast<int>(code); }

}  // namespace zev::os
