#ifdef _WIN32
#error "POSIX implementation"
#endif
#include <cstring>

#include "tools/brand/target_file.h"
#include "util/utf.h"

namespace zev::brand {

std::u16string SystemReason(uint32_t error) { return Utf8ToUtf16(std::strerror(static_cast<int>(error))); }

}  // namespace zev::brand
