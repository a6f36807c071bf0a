#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/event_log.h"

namespace zev::os {

bool ReportErrorEvent(std::u16string_view, std::u16string_view) { return false; }

}  // namespace zev::os
