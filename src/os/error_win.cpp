#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/error.h"

#include "os/win32.h"

namespace zev::os {

const uint32_t kErrorAlreadyExists = ERROR_ALREADY_EXISTS;
const uint32_t kErrorInvalidName = ERROR_INVALID_NAME;

uint32_t LastError() { return ::GetLastError(); }
void SetLastError(uint32_t code) { ::SetLastError(code); }

}  // namespace zev::os
