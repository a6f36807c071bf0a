#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "jvm/exception_dialog.h"

namespace zev {

// Linux has no dialog of the launcher's own: the trace goes to standard error, and a
// dialog that cannot be shown counts as Stop.
bool AskToStopAfterException(const std::u16string& trace) { return TellException(trace); }

}  // namespace zev
