// Fetching the runtime a plan names into the store: under the store's lock (a second start
// waits, then takes what the first one fetched), the archive downloaded into a temporary
// file and hashed as it arrives, refused unless its SHA-256 matches and it stays within the
// bound, unpacked into a temporary folder beside its place, checked as a runtime, marked
// complete and renamed into place. Nothing of a failed attempt stays in the store, and
// nothing of an archive that did not match its hash is ever unpacked.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "config/launcher_configuration.h"
#include "runtime/fetch/fetch_plan.h"
#include "runtime/fetch/fetched_runtime.h"
#include "util/archive_entries.h"

namespace zev {

// Where a fetch stands, shared with whoever shows it (the progress window), which may also
// ask it to stop.
struct FetchProgress {
  enum Phase : uint8_t { kStarting, kWaiting, kDownloading, kUnpacking, kDone };
  std::atomic<uint8_t> phase{kStarting};
  std::atomic<uint64_t> done{0};   // bytes downloaded (kDownloading) or unpacked (kUnpacking)
  std::atomic<uint64_t> total{0};  // bytes the download brings when known, else 0
  std::atomic<bool> cancel{false};
};

enum class FetchFailure : uint8_t {
  kNone,
  kCancelled,    // the user cancelled: no message
  kUnavailable,  // no HTTP client on this system
  kNoConnection,
  kHttpStatus,
  kRefusedRedirect,
  kTooLarge,  // more bytes than the bound
  kHashMismatch,
  kRefusedArchive,  // an unsafe or damaged archive
  kRefusedRuntime,  // not a runtime this application may use
  kDiskFull,
  kStoreUnusable,  // the store could not be made, locked or written
};

struct FetchResult {
  FetchFailure failure = FetchFailure::kNone;
  std::u16string library;                              // the fetched runtime's JVM library, on success
  int32_t http_status = 0;                             // kHttpStatus
  ArchiveVerdict archive = ArchiveVerdict::kComplete;  // kRefusedArchive
  RuntimeVerdict runtime = RuntimeVerdict::kUsable;    // kRefusedRuntime
  std::u16string detail;                               // for the launch trace
};

// Fetches the runtime of `plan` (decision kAsk). Runs on whichever thread calls it; stops
// soon after `progress.cancel` is set.
FetchResult FetchRuntime(const FetchPlan& plan, const LauncherSettings& settings, FetchProgress& progress);

// The trace's words for a failure.
std::u16string_view FetchFailureName(FetchFailure failure);

}  // namespace zev
