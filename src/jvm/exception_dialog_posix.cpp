#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "jvm/exception_dialog.h"

#include "os/message_box.h"

namespace zev {

// Linux has no dialog of the launcher's own: the trace goes to standard error, and a
// dialog that cannot be shown counts as Stop.
bool AskToStopAfterException(const std::u16string& trace) {
  os::ShowErrorBox(nullptr, trace, std::nullopt);
  return true;
}

}  // namespace zev
