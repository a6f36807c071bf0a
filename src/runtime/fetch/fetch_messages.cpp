#include "runtime/fetch/fetch_messages.h"

#include "runtime/jre_not_found_dialog.h"
#include "text/messages.h"
#include "util/path.h"
#include "util/split_string.h"
#include "util/strings.h"

namespace zev {

namespace {

constexpr uint64_t kKilobyte = 1024, kMegabyte = 1024 * 1024;

int32_t RoundedUp(uint64_t bytes, uint64_t unit) {
  const uint64_t units = (bytes + unit - 1) / unit;
  return static_cast<int32_t>(std::min<uint64_t>(units, 0x7FFFFFFF));
}

std::u16string Requirement(const LauncherSettings& settings) {
  return RequirementText(settings.minimum_version, settings.maximum_version);
}

std::u16string Trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u" \t\r\n");
  if (first == std::u16string_view::npos) return {};
  return std::u16string(text.substr(first, text.find_last_not_of(u" \t\r\n") - first + 1));
}

}  // namespace

std::u16string ApplicationName(const LaunchContext& context, const LauncherSettings& settings) {
  if (!settings.product_name.empty()) return settings.product_name;
  const std::u16string name = context.executable_name;
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::u16string SizeText(uint64_t bytes) {
  if (bytes < kMegabyte) return FormatText(kStrSizeKilobytes, {RoundedUp(bytes, kKilobyte)});
  return FormatText(kStrSizeMegabytes, {RoundedUp(bytes, kMegabyte)});
}

std::u16string FetchQuestionText(const FetchPlan& plan, const LauncherSettings& settings) {
  if (plan.size) return FormatText(kStrFetchQuestionSized, {Requirement(settings), plan.host, SizeText(*plan.size)});
  return FormatText(kStrFetchQuestion, {Requirement(settings), plan.host});
}

std::u16string FetchProgressMessage(const FetchPlan& plan, uint8_t phase) {
  switch (phase) {
    case FetchProgress::kWaiting: return LoadText(kStrFetchWaiting);
    case FetchProgress::kUnpacking:
    case FetchProgress::kDone: return LoadText(kStrFetchUnpacking);
    default: return FormatText(kStrFetchDownloading, {plan.host});
  }
}

std::u16string FetchProgressBytes(uint8_t phase, uint64_t done, uint64_t total) {
  if (phase != FetchProgress::kDownloading) return {};
  if (total == 0) return SizeText(done);
  return FormatText(kStrFetchBytesOf, {SizeText(done), SizeText(total)});
}

std::optional<std::u16string> FetchFailureText(const FetchResult& result, const FetchPlan& plan,
                                               const LauncherSettings& settings) {
  switch (result.failure) {
    case FetchFailure::kNone:
    case FetchFailure::kCancelled: return std::nullopt;
    case FetchFailure::kUnavailable: return LoadText(kStrFetchUnavailable);
    case FetchFailure::kNoConnection: return FormatText(kStrFetchNoConnection, {plan.host});
    case FetchFailure::kHttpStatus: return FormatText(kStrFetchHttpStatus, {plan.host, result.http_status});
    case FetchFailure::kRefusedRedirect: return FormatText(kStrFetchRedirect, {plan.host});
    case FetchFailure::kTooLarge: return FormatText(kStrFetchTooLarge, {SizeText(plan.bound)});
    case FetchFailure::kHashMismatch: return LoadText(kStrFetchHashMismatch);
    case FetchFailure::kRefusedArchive: return LoadText(kStrFetchBadArchive);
    case FetchFailure::kRefusedRuntime: return FormatText(kStrFetchBadRuntime, {Requirement(settings)});
    case FetchFailure::kDiskFull: return LoadText(kStrFetchDiskFull);
    case FetchFailure::kStoreUnusable: return FormatText(kStrFetchStoreUnusable, {plan.store.root});
  }
  return std::nullopt;
}

bool IsYesAnswer(std::u16string_view answer) {
  const std::u16string given = Trimmed(answer);
  if (given.empty()) return false;
  std::vector<std::u16string> words;
  SplitString(LoadText(kStrFetchYesAnswers) + u"|y|yes", u"|", words);
  for (const std::u16string& word : words) {
    if (EqualsIgnoringCase(given, word)) return true;
  }
  return false;
}

}  // namespace zev
