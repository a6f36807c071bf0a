#include "runtime/fetch/runtime_fetch.h"

#include <chrono>
#include <thread>

#include "os/error.h"
#include "os/files/file_info.h"
#include "os/files/file_lock.h"
#include "os/files/file_stream.h"
#include "os/http_transfer.h"
#include "os/sha256_hasher.h"
#include "os/trace.h"
#include "runtime/fetch/archive_unpacking.h"
#include "util/path.h"
#include "util/sha256.h"

namespace zev {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLockPoll = std::chrono::milliseconds(100);

int64_t MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

FetchResult Failed(FetchFailure failure, std::u16string detail = {}) {
  FetchResult result;
  result.failure = failure;
  result.detail = std::move(detail);
  return result;
}

// The archive as it arrives: into the temporary file and the hash, within the bound.
class ArchiveDownload : public os::HttpReceiver {
 public:
  ArchiveDownload(os::FileStream& file, uint64_t bound, FetchProgress& progress)
      : file_(file), bound_(bound), progress_(progress) {}

  void Length(std::optional<uint64_t> bytes) override {
    progress_.total = bytes.value_or(0);
    // An announced length over the bound is refused before a byte is written.
    if (bytes && *bytes > bound_) too_large_ = true;
  }
  bool Body(const char* bytes, size_t size) override {
    if (too_large_ || size > bound_ - received_) return too_large_ = true, false;
    if (!file_.Write(bytes, size)) {
      disk_full_ = os::LastError() == os::kErrorDiskFull;
      return write_failed_ = true, false;
    }
    hasher_.Update(bytes, size);
    received_ += size;
    progress_.done = received_;
    return true;
  }
  bool StopWanted() override { return too_large_ || progress_.cancel; }

  os::Sha256Hasher hasher_;
  uint64_t received_ = 0;
  bool too_large_ = false, write_failed_ = false, disk_full_ = false;

 private:
  os::FileStream& file_;
  uint64_t bound_;
  FetchProgress& progress_;
};

FetchResult TransferFailure(const os::HttpResult& http, const ArchiveDownload& download,
                            const FetchProgress& progress) {
  if (progress.cancel) return Failed(FetchFailure::kCancelled);
  if (download.too_large_) return Failed(FetchFailure::kTooLarge);
  if (download.write_failed_)
    return Failed(download.disk_full_ ? FetchFailure::kDiskFull : FetchFailure::kStoreUnusable);
  FetchResult result = Failed(FetchFailure::kNoConnection, http.detail);
  switch (http.outcome) {
    case os::HttpOutcome::kUnavailable: result.failure = FetchFailure::kUnavailable; break;
    case os::HttpOutcome::kHttpStatus: result.failure = FetchFailure::kHttpStatus; break;
    case os::HttpOutcome::kRefusedRedirect: result.failure = FetchFailure::kRefusedRedirect; break;
    default: break;
  }
  result.http_status = http.status;
  return result;
}

// Downloads the archive into `path` and checks its hash.
FetchResult Download(const FetchPlan& plan, const std::u16string& path, FetchProgress& progress) {
  os::FileStream file;
  if (!file.CreateNew(ApplyLongPathRule(path), os::NewFileMode::kPrivate)) {
    return Failed(os::LastError() == os::kErrorDiskFull ? FetchFailure::kDiskFull : FetchFailure::kStoreUnusable);
  }
  ArchiveDownload download(file, plan.bound, progress);
  if (!download.hasher_.Ready()) return Failed(FetchFailure::kUnavailable, u"no SHA-256 implementation");
  progress.phase = FetchProgress::kDownloading;
  const Clock::time_point start = Clock::now();
  os::Trace(u"runtime fetch: downloading ", plan.url, u" (at most ", plan.bound, u" bytes)");
  const os::HttpResult http = os::HttpGet(plan.url, download);
  os::Trace(u"runtime fetch: ", download.received_, u" bytes in ", MillisecondsSince(start), u" ms, HTTP ", http.status,
            http.outcome == os::HttpOutcome::kComplete ? u"" : u", " + http.detail);
  if (http.outcome != os::HttpOutcome::kComplete) return TransferFailure(http, download, progress);
  if (!file.Flush())
    return Failed(os::LastError() == os::kErrorDiskFull ? FetchFailure::kDiskFull : FetchFailure::kStoreUnusable);
  const std::optional<Sha256Digest> digest = download.hasher_.Finish();
  if (!digest || DigestHex(*digest) != plan.sha256) {
    return Failed(FetchFailure::kHashMismatch, digest ? u"SHA-256 " + DigestHex(*digest) : u"no digest");
  }
  return {};
}

// Unpacks the checked archive into `folder` and checks the runtime in it.
FetchResult Unpack(const std::u16string& archive, const std::u16string& folder, const LauncherSettings& settings,
                   FetchProgress& progress, FetchedRuntimeCheck& check) {
  progress.phase = FetchProgress::kUnpacking;
  progress.done = 0;
  if (os::CreatePrivateDirectory(ApplyLongPathRule(folder)) != 0) return Failed(FetchFailure::kStoreUnusable);
  const Clock::time_point start = Clock::now();
  const UnpackResult unpacked = UnpackArchive(archive, folder, [&progress](uint64_t bytes) {
    progress.done = bytes;
    return !progress.cancel;
  });
  os::Trace(u"runtime fetch: unpacked ", unpacked.entries, u" entries, ", unpacked.bytes, u" bytes in ",
            MillisecondsSince(start), u" ms: ", ArchiveVerdictName(unpacked.verdict));
  if (progress.cancel) return Failed(FetchFailure::kCancelled);
  if (unpacked.disk_full) return Failed(FetchFailure::kDiskFull);
  if (unpacked.verdict != ArchiveVerdict::kComplete) {
    FetchResult result = Failed(FetchFailure::kRefusedArchive, std::u16string(ArchiveVerdictName(unpacked.verdict)));
    result.archive = unpacked.verdict;
    return result;
  }
  check = CheckFetchedRuntime(WithTrailingSeparator(folder), settings);
  os::Trace(u"runtime fetch: runtime ", os::Quoted(check.root), u", version ", os::Quoted(check.version), u": ",
            RuntimeVerdictName(check.verdict));
  if (check.verdict != RuntimeVerdict::kUsable) {
    FetchResult result = Failed(FetchFailure::kRefusedRuntime, std::u16string(RuntimeVerdictName(check.verdict)));
    result.runtime = check.verdict;
    return result;
  }
  return {};
}

// Marks the unpacked folder complete and gives it its name; a folder of that name that is
// there already (one that no longer passes the checks) is retired first.
FetchResult Install(const FetchPlan& plan, const std::u16string& unpacked, const FetchedRuntimeCheck& check) {
  const std::u16string folder = WithTrailingSeparator(unpacked);
  const std::u16string below = check.root.substr(folder.size(), check.root.size() - folder.size());
  const std::u16string root_below = below.empty() ? below : below.substr(0, below.size() - 1);
  os::FileStream marker;
  const std::string text = MarkerText(root_below, plan.url);
  if (!marker.CreateNew(ApplyLongPathRule(folder + std::u16string(kCompleteMarker)), os::NewFileMode::kOrdinary) ||
      !marker.Write(text.data(), text.size()) || !marker.Flush()) {
    return Failed(os::LastError() == os::kErrorDiskFull ? FetchFailure::kDiskFull : FetchFailure::kStoreUnusable);
  }
  marker.Close();
  if (os::QueryFileInfo(ApplyLongPathRule(plan.folder), false)) {
    const std::u16string retired = plan.store.RetiredFolder(plan.sha256);
    os::Trace(u"runtime fetch: retiring ", plan.folder);
    if (!os::RenameFolder(ApplyLongPathRule(plan.folder), ApplyLongPathRule(retired)))
      return Failed(FetchFailure::kStoreUnusable);
    RemoveFolderTree(retired);  // what stays (a file in use) goes at a later start
  }
  if (!os::RenameFolder(ApplyLongPathRule(unpacked), ApplyLongPathRule(plan.folder)))
    return Failed(FetchFailure::kStoreUnusable);
  FetchResult result;
  result.library = WithTrailingSeparator(plan.folder) + check.library.substr(folder.size());
  return result;
}

// Waits for the store's lock while another start holds it; nothing when the lock file
// cannot be opened (`unusable`) or the user cancelled meanwhile.
std::optional<os::FileLock> LockStore(const std::u16string& path, FetchProgress& progress, bool& unusable) {
  for (;;) {
    bool held_elsewhere = false;
    if (std::optional<os::FileLock> lock = os::FileLock::TryAcquire(path, &held_elsewhere)) return lock;
    unusable = !held_elsewhere;
    if (unusable || progress.cancel) return std::nullopt;
    progress.phase = FetchProgress::kWaiting;
    std::this_thread::sleep_for(kLockPoll);
  }
}

// The runtime another start put into the store while this one waited for the lock.
std::optional<std::u16string> StoredLibrary(const FetchPlan& plan, const LauncherSettings& settings) {
  const std::optional<std::u16string> root = CompleteRuntimeRoot(plan.store, plan.sha256);
  if (!root) return std::nullopt;
  const FetchedRuntimeCheck check = CheckRuntimeRoot(*root, settings);
  if (check.verdict != RuntimeVerdict::kUsable) return std::nullopt;
  return check.library;
}

FetchResult FetchLocked(const FetchPlan& plan, const LauncherSettings& settings, FetchProgress& progress) {
  if (std::optional<std::u16string> library = StoredLibrary(plan, settings)) {
    os::Trace(u"runtime fetch: another start stored the runtime meanwhile");
    FetchResult result;
    result.library = std::move(*library);
    return result;
  }
  for (const std::u16string& name : RemoveStoreTemporaries(plan.store)) {
    os::Trace(u"runtime fetch: removed ", os::Quoted(name), u", left by a start that ended before it finished");
  }
  const std::u16string archive = plan.store.DownloadFile(plan.sha256);
  const std::u16string unpacked = plan.store.UnpackFolder(plan.sha256);
  FetchResult result = Download(plan, archive, progress);
  FetchedRuntimeCheck check;
  if (result.failure == FetchFailure::kNone) result = Unpack(archive, unpacked, settings, progress, check);
  RemoveFolderTree(archive);
  if (result.failure == FetchFailure::kNone) result = Install(plan, unpacked, check);
  if (result.failure != FetchFailure::kNone) RemoveFolderTree(unpacked);
  return result;
}

}  // namespace

std::u16string_view FetchFailureName(FetchFailure failure) {
  switch (failure) {
    case FetchFailure::kNone: return u"none";
    case FetchFailure::kCancelled: return u"cancelled";
    case FetchFailure::kUnavailable: return u"no HTTP client";
    case FetchFailure::kNoConnection: return u"no connection";
    case FetchFailure::kHttpStatus: return u"HTTP error";
    case FetchFailure::kRefusedRedirect: return u"redirect refused";
    case FetchFailure::kTooLarge: return u"over the size bound";
    case FetchFailure::kHashMismatch: return u"SHA-256 mismatch";
    case FetchFailure::kRefusedArchive: return u"archive refused";
    case FetchFailure::kRefusedRuntime: return u"runtime refused";
    case FetchFailure::kDiskFull: return u"disk full";
    case FetchFailure::kStoreUnusable: return u"store not usable";
  }
  return u"?";
}

FetchResult FetchRuntime(const FetchPlan& plan, const LauncherSettings& settings, FetchProgress& progress) {
  const Clock::time_point start = Clock::now();
  FetchResult result;
  bool unusable = !PrepareRuntimeStore(plan.store);
  std::optional<os::FileLock> lock;
  if (!unusable) lock = LockStore(ApplyLongPathRule(plan.store.LockFile()), progress, unusable);
  if (unusable) {
    result = Failed(FetchFailure::kStoreUnusable, plan.store.root);
  } else if (!lock) {
    result = Failed(FetchFailure::kCancelled);
  } else {
    result = FetchLocked(plan, settings, progress);
  }
  progress.phase = FetchProgress::kDone;
  os::Trace(u"runtime fetch: ",
            result.failure == FetchFailure::kNone ? result.library : FetchFailureName(result.failure),
            result.detail.empty() ? u"" : u" (" + result.detail + u")", u" after ", MillisecondsSince(start), u" ms");
  return result;
}

}  // namespace zev
