#include "runtime/installed_runtimes.h"

#include <algorithm>

#include "os/files/file_system.h"
#include "util/release_file.h"
#include "util/utf.h"

namespace zev {

namespace {

bool VendorSearched(RuntimeVendor vendor, const VendorSwitches& v) {
  switch (vendor) {
    case RuntimeVendor::kJavaSoft: return v.javasoft_searched || v.javasoft_favoured;
    case RuntimeVendor::kJRockit: return v.jrockit_searched || v.jrockit_favoured;
    case RuntimeVendor::kIbm: return v.ibm_searched || v.ibm_favoured;
  }
  return false;
}

bool VendorFavoured(RuntimeVendor vendor, const VendorSwitches& v) {
  switch (vendor) {
    case RuntimeVendor::kJavaSoft: return v.javasoft_favoured;
    case RuntimeVendor::kJRockit: return v.jrockit_favoured;
    case RuntimeVendor::kIbm: return v.ibm_favoured;
  }
  return false;
}

bool KindFlag(RuntimeKind kind, const RuntimeKindSwitches& kinds) {
  return kind == RuntimeKind::kJdk ? kinds.jdk_kind : kinds.jre_kind;
}

// The runtime folder of a registered home: the home with its separator, and for a classic
// JDK its jre subfolder.
std::u16string RuntimeFolderOf(std::u16string home, const VendorKey& key) {
  if (home.back() != os::kPathSeparator) home.push_back(os::kPathSeparator);
  if (key.jre_subfolder) {
    home += u"jre";
    home.push_back(os::kPathSeparator);
  }
  return home;
}

int32_t LibraryTypeFor(const VendorKey& key, int32_t jvm_type) {
  return key.any_type_for_favor_server && jvm_type == kJvmTypeFavorServer ? kJvmTypeAny : jvm_type;
}

// What the trace and the inspector learn of one registration.
CandidateNote RegistrationNote(const std::u16string& source, const VendorKey& key,
                               const RuntimeRegistration& registration) {
  CandidateNote note;
  note.step = DiscoveryStep::kInstalledRuntimes;
  note.source = source;
  note.version = registration.version;
  note.has_kind = true;
  note.kind = key.kind;
  note.vendor = key.vendor;
  return note;
}

void NoteRejected(CandidateNote note, CandidateVerdict verdict) {
  note.verdict = verdict;
  NoteCandidate(note);
}

void CollectFromKey(RuntimeRegistrations& source, const VendorKey& key, const std::u16string& description,
                    const LauncherSettings& settings, const JvmLibraryCheck& check,
                    std::vector<RuntimeCandidate>& candidates) {
  const bool favoured = IsFavoured(key.kind, key.vendor, settings);
  const bool noted = DiscoveryNotesWanted();
  for (const RuntimeRegistration& registration : source.List(key)) {
    CandidateNote note = RegistrationNote(description, key, registration);
    const JavaVersion version = JavaVersion::FromText(registration.version, 0);
    if (!WithinLimits(version, settings)) {
      // Named with its folder, so that a reader sees which runtime it was.
      if (noted) note.named = source.Home(key, registration);
      if (noted) NoteRejected(std::move(note), CandidateVerdict::kOutsideLimits);
      continue;
    }
    std::u16string home = source.Home(key, registration);
    note.named = home;
    if (home.empty()) {
      if (noted) NoteRejected(std::move(note), CandidateVerdict::kNoHome);
      continue;
    }
    std::u16string folder = RuntimeFolderOf(std::move(home), key);
    note.folder = folder;
    const LibraryChoice library = check(folder, LibraryTypeFor(key, settings.jvm_type));
    if (library.path.empty()) {
      if (noted) NoteRejected(std::move(note), CandidateVerdict::kNoJvmLibrary);
      continue;
    }
    note.library = library.path;
    candidates.push_back({version, std::move(folder), library.server, favoured, std::move(note)});
  }
}

void NoteKey(const std::u16string& description, bool searched) {
  if (description.empty() || !DiscoveryNotesWanted()) return;
  NoteSource({.step = DiscoveryStep::kInstalledRuntimes,
              .source = description,
              .skipped = searched ? u"" : u"kind or vendor not searched"});
}

// The winner of the ranked candidates and, when a preferred version picked it, that version.
struct Pick {
  const RuntimeCandidate* winner = nullptr;
  std::u16string preferred;
};

Pick PickWithReason(const std::vector<RuntimeCandidate>& ranked,
                    const std::vector<std::u16string>& preferred_versions) {
  if (ranked.empty()) return {};
  for (const std::u16string& text : preferred_versions) {
    const JavaVersion preferred = JavaVersion::FromText(text, 0);
    for (const RuntimeCandidate& candidate : ranked) {
      if (JavaVersion::MatchesPreference(preferred, candidate.version)) return {&candidate, text};
    }
  }
  return {&ranked.front(), u""};
}

void NoteVerdicts(std::vector<RuntimeCandidate>& ranked, const Pick& pick) {
  for (RuntimeCandidate& candidate : ranked) {
    const bool by_preference = !pick.preferred.empty();
    if (&candidate == pick.winner) {
      candidate.note.verdict = by_preference ? CandidateVerdict::kTakenAsPreferred : CandidateVerdict::kTaken;
      candidate.note.detail = pick.preferred;
    } else {
      candidate.note.verdict =
          by_preference ? CandidateVerdict::kPreferredVersionElsewhere : CandidateVerdict::kRankedLower;
    }
    NoteCandidate(candidate.note);
  }
}

}  // namespace

bool IsKindAndVendorSearched(RuntimeKind kind, RuntimeVendor vendor, const LauncherSettings& settings) {
  const bool kind_searched = settings.kinds.kind_ranking || KindFlag(kind, settings.kinds);
  return kind_searched && VendorSearched(vendor, settings.vendors);
}

bool IsFavoured(RuntimeKind kind, RuntimeVendor vendor, const LauncherSettings& settings) {
  return KindFlag(kind, settings.kinds) && VendorFavoured(vendor, settings.vendors);
}

// An open maximum (a missing "Maximum Version" reads as 0.0.0.0) sets no upper limit, as the
// JRE-not-found dialog's requirement text has it; taken literally it would reject every real
// runtime.
bool WithinLimits(const JavaVersion& version, const LauncherSettings& settings) {
  if (!settings.maximum_version.IsOpenBound() && JavaVersion::Compare(version, settings.maximum_version) > 0) {
    return false;
  }
  return JavaVersion::Compare(version, settings.minimum_version) >= 0;
}

bool IsKeySearched(const VendorKey& key, const LauncherSettings& settings) {
  return IsKindAndVendorSearched(key.kind, key.vendor, settings);
}

std::vector<RuntimeCandidate> CollectCandidates(RuntimeRegistrations& source, const LauncherSettings& settings,
                                                const JvmLibraryCheck& check) {
  std::vector<RuntimeCandidate> candidates;
  for (const VendorKey& key : kVendorKeys) {
    const std::u16string description = source.Describe(key);
    const bool searched = IsKeySearched(key, settings);
    NoteKey(description, searched);
    if (searched) CollectFromKey(source, key, description, settings, check, candidates);
  }
  return candidates;
}

void RankCandidates(std::vector<RuntimeCandidate>& candidates, const LauncherSettings& settings) {
  const bool by_favour = settings.kinds.kind_ranking;
  const bool by_server = settings.jvm_type == kJvmTypeFavorServer;
  std::stable_sort(candidates.begin(), candidates.end(), [&](const RuntimeCandidate& a, const RuntimeCandidate& b) {
    if (by_favour && a.favoured != b.favoured) return a.favoured;
    if (by_server && a.server != b.server) return a.server;
    return JavaVersion::Compare(a.version, b.version) > 0;
  });
}

const RuntimeCandidate* ChooseCandidate(std::vector<RuntimeCandidate>& candidates, const LauncherSettings& settings) {
  RankCandidates(candidates, settings);
  const Pick pick = PickWithReason(candidates, settings.preferred_versions);
  if (DiscoveryNotesWanted()) NoteVerdicts(candidates, pick);
  return pick.winner;
}

std::optional<std::u16string> SearchRegistrations(RuntimeRegistrations& source, const LauncherSettings& settings,
                                                  const JvmLibraryCheck& check) {
  std::vector<RuntimeCandidate> candidates = CollectCandidates(source, settings, check);
  const RuntimeCandidate* winner = ChooseCandidate(candidates, settings);
  if (winner == nullptr) return std::nullopt;
  return winner->folder;
}

namespace {
// How the notes name the pass over the runtimes only the paired launcher can load.
constexpr const char16_t* kOtherBitnessRegistrations =
    kSixtyFourBitLauncher ? u"32-bit registrations" : u"64-bit registrations";
}  // namespace

std::optional<InstalledRuntime> SearchBothViews(RuntimeRegistrations& native, RuntimeRegistrations& other_bitness,
                                                const LauncherSettings& settings, const JvmLibraryCheck& check) {
  if (auto folder = SearchRegistrations(native, settings, check)) return InstalledRuntime{std::move(*folder), false};
  // A runtime of the other bitness can only be run by the paired launcher.
  if (settings.pair_product.empty()) {
    if (DiscoveryNotesWanted()) {
      NoteSource({.step = DiscoveryStep::kInstalledRuntimes,
                  .source = kOtherBitnessRegistrations,
                  .skipped = u"no Pair Product"});
    }
    return std::nullopt;
  }
  if (auto folder = SearchRegistrations(other_bitness, settings, check)) {
    return InstalledRuntime{std::move(*folder), true};
  }
  return std::nullopt;
}

std::optional<InstalledRuntime> FindInstalledRuntimeIn(const LauncherSettings& settings,
                                                       const RuntimeSearchPlaces& places) {
  const auto native = OpenRuntimeRegistrations(RegistrationView::kNative, places);
  const auto other_bitness = OpenRuntimeRegistrations(RegistrationView::kOtherBitness, places);
  return SearchBothViews(*native, *other_bitness, settings, ChooseJvmLibrary);
}

std::optional<InstalledRuntime> FindInstalledRuntime(const LauncherSettings& settings) {
  return FindInstalledRuntimeIn(settings, {});
}

std::u16string ReleaseFileText(std::string_view release_file, std::string_view key) {
  return Utf8ToUtf16(ReleaseFileValue(release_file, key).value_or(""));
}

std::u16string ReleaseFileVersion(std::string_view release_file) {
  return ReleaseFileText(release_file, "JAVA_VERSION");
}

std::string ReadReleaseFile(std::u16string_view folder) {
  constexpr size_t kLimit = 64 * 1024;
  std::optional<std::string> content = os::ReadFileStart(std::u16string(folder) + u"release", kLimit + 1);
  if (!content) return {};
  if (content->size() > kLimit) {
    const size_t last_line_end = content->rfind('\n', kLimit - 1);
    content->resize(last_line_end == std::string::npos ? 0 : last_line_end + 1);
  }
  return std::move(*content);
}

}  // namespace zev
