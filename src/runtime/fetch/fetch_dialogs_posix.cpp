#ifdef _WIN32
#error "POSIX implementation"
#endif
// The Linux launcher has no windows: it asks and shows progress on its terminal.
#include "os/terminal.h"
#include "runtime/fetch/fetch_dialogs.h"

namespace zev {

bool CanAskToFetch() { return os::CanAskOnTerminal(); }

bool AskToFetch(const std::u16string& caption, const std::u16string& question) {
  return AskToFetchOnTerminal(caption, question);
}

bool ShowFetchProgress(const std::u16string&, const FetchPlan& plan, FetchProgress& progress,
                       const std::function<bool()>& finished) {
  return ShowFetchProgressOnTerminal(plan, progress, finished);
}

}  // namespace zev
