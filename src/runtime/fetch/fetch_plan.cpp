#include "runtime/fetch/fetch_plan.h"

#include "config/ini_keys.h"
#include "runtime/fetch/fetched_runtime.h"
#include "util/sha256.h"
#include "util/strings.h"
#include "util/web_address.h"

namespace zev {

namespace {

// A size written as decimal digits, at least one byte; nothing for anything else.
std::optional<uint64_t> ParseSize(std::u16string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  uint64_t size = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    size = size * 10 + static_cast<uint64_t>(c - u'0');
  }
  if (size == 0) return std::nullopt;
  return size;
}

FetchPlan Ignored(FetchPlan plan, std::u16string reason) {
  plan.decision = FetchDecision::kIgnored;
  plan.reason = std::move(reason);
  return plan;
}

constexpr std::u16string_view kNotWebAddress = u"is not an http:// or https:// address";
constexpr std::u16string_view kNotDigest = u"is not 64 hexadecimal digits";
constexpr std::u16string_view kNotSize = u"is not a number of bytes";

std::u16string Named(std::u16string_view key, std::u16string_view problem) {
  return std::u16string(key) + u" " + std::u16string(problem);
}

// The keys' own checks; the reason they fail, or nothing.
std::optional<std::u16string> KeyProblem(const RuntimeArchiveSettings& keys, FetchPlan& plan) {
  if (keys.url.empty()) return Named(kKeyRuntimeArchiveUrl, u"is not set");
  if (!IsWebAddress(keys.url)) return Named(kKeyRuntimeArchiveUrl, kNotWebAddress);
  plan.host = std::u16string(WebAddressHost(keys.url));
  if (keys.sha256.empty()) return Named(kKeyRuntimeArchiveSha256, u"is not set");
  const std::optional<Sha256Digest> digest = ParseDigestHex(keys.sha256);
  if (!digest) return Named(kKeyRuntimeArchiveSha256, kNotDigest);
  plan.sha256 = DigestHex(*digest);
  if (!keys.size.empty()) {
    plan.size = ParseSize(keys.size);
    if (!plan.size) return Named(kKeyRuntimeArchiveSize, kNotSize);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::u16string> RuntimeArchiveKeyProblem(std::u16string_view key, std::u16string_view value) {
  if (value.empty()) return std::nullopt;  // an unset key: the plan names what is missing
  if (key == kKeyRuntimeArchiveUrl && !IsWebAddress(value)) return std::u16string(kNotWebAddress);
  if (key == kKeyRuntimeArchiveSha256 && !ParseDigestHex(value)) return std::u16string(kNotDigest);
  if (key == kKeyRuntimeArchiveSize && !ParseSize(value)) return std::u16string(kNotSize);
  return std::nullopt;
}

std::u16string_view FetchDecisionName(FetchDecision decision) {
  switch (decision) {
    case FetchDecision::kNotConfigured: return u"not configured";
    case FetchDecision::kIgnored: return u"ignored";
    case FetchDecision::kUseStored: return u"use the stored runtime";
    case FetchDecision::kAsk: return u"ask the user";
  }
  return u"?";
}

FetchPlan PlanRuntimeFetch(const RuntimeArchiveSettings& keys, const LauncherSettings& settings,
                           const std::u16string& store_root) {
  FetchPlan plan;
  if (!keys.AnySet()) return plan;
  plan.url = keys.url;
  if (const std::optional<std::u16string> problem = KeyProblem(keys, plan)) return Ignored(std::move(plan), *problem);
  plan.bound = plan.size.value_or(kDefaultArchiveBound);
  // A service must not load a runtime from one user's folder, and nobody could answer.
  if (settings.service) return Ignored(std::move(plan), u"Application Type is service");
  if (store_root.empty()) return Ignored(std::move(plan), u"the user has no folder for a runtime store");
  plan.store.root = store_root;
  plan.folder = plan.store.RuntimeFolder(plan.sha256);
  plan.decision = FetchDecision::kAsk;
  const std::optional<std::u16string> root = CompleteRuntimeRoot(plan.store, plan.sha256);
  if (!root) return plan;
  const FetchedRuntimeCheck check = CheckRuntimeRoot(*root, settings);
  if (check.verdict != RuntimeVerdict::kUsable) {
    plan.reason = u"the stored runtime is not usable: " + std::u16string(RuntimeVerdictName(check.verdict));
    return plan;
  }
  plan.decision = FetchDecision::kUseStored;
  plan.stored_library = check.library;
  return plan;
}

FetchPlan PlanRuntimeFetchFor(const std::u16string& ini_path, const LauncherSettings& settings) {
  return PlanRuntimeFetch(ReadRuntimeArchiveSettings(ini_path), settings, RuntimeStoreRootIn(RuntimeStoreBase()));
}

}  // namespace zev
