#include "runtime/fetch/fetch_step.h"

#include <atomic>
#include <memory>

#include "os/detached_thread.h"
#include "os/http_transfer.h"
#include "os/trace.h"
#include "runtime/fetch/fetch_dialogs.h"
#include "runtime/fetch/fetch_messages.h"
#include "runtime/fetch/runtime_fetch.h"
#include "text/error_box.h"
#include "text/message_sink.h"

namespace zev {

namespace {

// A fetch on a thread of its own, so that the progress window stays live. The thread owns
// its share of the job: after a Cancel the start goes on at once, and the fetch stops and
// removes its temporaries when it next looks.
struct FetchJob {
  FetchPlan plan;
  LauncherSettings settings;
  FetchProgress progress;
  FetchResult result;
  std::atomic<bool> finished{false};
};

void RunJob(void* argument) {
  const std::unique_ptr<std::shared_ptr<FetchJob>> holder(static_cast<std::shared_ptr<FetchJob>*>(argument));
  FetchJob& job = **holder;
  job.result = FetchRuntime(job.plan, job.settings, job.progress);
  job.finished.store(true, std::memory_order_release);
}

FetchResult FetchWithProgress(const FetchPlan& plan, const LauncherSettings& settings, const std::u16string& caption) {
  auto job = std::make_shared<FetchJob>();
  job->plan = plan;
  job->settings = settings;
  auto* share = new std::shared_ptr<FetchJob>(job);
  if (!os::StartDetachedThread(RunJob, share)) {
    delete share;
    return FetchRuntime(plan, settings, job->progress);
  }
  const bool waited =
      ShowFetchProgress(caption, plan, job->progress, [&job] { return job->finished.load(std::memory_order_acquire); });
  if (!waited) {
    os::Trace(u"runtime fetch: cancelled by the user");
    FetchResult cancelled;
    cancelled.failure = FetchFailure::kCancelled;
    return cancelled;
  }
  return job->result;
}

}  // namespace

void TraceFetchPlan(const FetchPlan& plan) {
  if (!plan.Configured() || !os::TraceEnabled()) return;
  os::Trace(u"runtime fetch: ", FetchDecisionName(plan.decision), plan.reason.empty() ? u"" : u": " + plan.reason);
  os::Trace(u"runtime fetch: address ", os::Quoted(plan.url), u", SHA-256 ", plan.sha256, u", bound ", plan.bound,
            u" bytes, store folder ", os::Quoted(plan.folder));
}

std::optional<std::u16string> CarryOutFetchPlan(const FetchPlan& plan, const LaunchContext& context,
                                                const LauncherSettings& settings, bool may_ask) {
  TraceFetchPlan(plan);
  if (plan.decision == FetchDecision::kUseStored) return plan.stored_library;
  if (plan.decision != FetchDecision::kAsk || !may_ask) return std::nullopt;
  // Nothing goes over the network before the user's Yes, and nobody is asked for what
  // cannot be done.
  if (!CanAskToFetch()) {
    os::Trace(u"runtime fetch: nobody to ask (no terminal): the start goes on as without the keys");
    // The console launcher names where the runtime is to be had, for whoever reads its
    // output later; the Linux launcher goes on without a word, as without the keys.
    if (CurrentMessageSink() == MessageSink::kConsole) {
      WriteMessageToStandardError(FormatText(kStrFetchElsewhere, {plan.url, plan.sha256}));
    }
    return std::nullopt;
  }
  if (!os::HttpClientAvailable()) {
    os::Trace(u"runtime fetch: no HTTP client on this system");
    ShowError(LoadText(kStrFetchUnavailable));
    return std::nullopt;
  }
  const std::u16string caption = ApplicationName(context, settings);
  const bool consent = AskToFetch(caption, FetchQuestionText(plan, settings));
  os::Trace(u"runtime fetch: the user ", consent ? u"agreed" : u"declined (or could not be asked)");
  if (!consent) return std::nullopt;
  const FetchResult result = FetchWithProgress(plan, settings, caption);
  if (result.failure == FetchFailure::kNone) return result.library;
  if (const std::optional<std::u16string> text = FetchFailureText(result, plan, settings)) ShowError(*text);
  return std::nullopt;
}

std::optional<std::u16string> FetchRuntimeIfConfigured(const LaunchContext& context, const LauncherSettings& settings,
                                                       bool may_ask) {
  if (!context.ini_path) return std::nullopt;
  return CarryOutFetchPlan(PlanRuntimeFetchFor(*context.ini_path, settings), context, settings, may_ask);
}

}  // namespace zev
