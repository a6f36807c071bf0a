#include "runtime/fetch/fetch_dialogs.h"

#include <chrono>
#include <thread>

#include "os/console.h"
#include "os/terminal.h"
#include "runtime/fetch/fetch_messages.h"
#include "text/messages.h"

namespace zev {

namespace {

// The end is looked for often, so a finished fetch costs the start no wait; the line is
// drawn less often.
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr int kPollsPerRedraw = 20;

}  // namespace

bool AskToFetchOnTerminal(const std::u16string& caption, const std::u16string& question) {
  if (!os::CanAskOnTerminal()) return false;
  os::WriteError(caption + u": " + question + u" " + LoadText(kStrFetchPromptHint) + u" ");
  const std::optional<std::u16string> answer = os::ReadInputLine();
  return answer && IsYesAnswer(*answer);
}

// Ctrl-C ends the process (the next start removes what it left), so there is no Cancel here.
bool ShowFetchProgressOnTerminal(const FetchPlan& plan, FetchProgress& progress,
                                 const std::function<bool()>& finished) {
  const bool draw = os::StandardErrorIsTerminal();
  size_t drawn = 0;
  for (int poll = 0; !finished(); ++poll) {
    if (draw && poll % kPollsPerRedraw == 0) {
      const uint8_t phase = progress.phase;
      std::u16string line = FetchProgressMessage(plan, phase);
      const std::u16string bytes = FetchProgressBytes(phase, progress.done, progress.total);
      if (!bytes.empty()) line += u" " + bytes;
      const size_t length = line.size();
      if (length < drawn) line.append(drawn - length, u' ');
      drawn = length;
      os::WriteError(std::u16string(1, u'\r').append(line));
    }
    std::this_thread::sleep_for(kPoll);
  }
  if (draw && drawn > 0) os::WriteError(std::u16string(1, u'\r').append(drawn, u' ').append(1, u'\r'));
  return true;
}

}  // namespace zev
