#include "runtime/other_runtimes.h"

#include <set>

#include "os/environment.h"
#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "util/split_string.h"
#include "util/strings.h"

namespace zev {

namespace {

constexpr char16_t kSeparator = SeparatorOf(kNativePathStyle);

bool IsSeparator(char16_t c, PathStyle style) {
  return c == SeparatorOf(style) || (style == PathStyle::kWindows && c == u'/');
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A root keeps its separator: "C:\" and "\" on Windows, "/" on Linux.
bool IsRoot(std::u16string_view path, PathStyle style) {
  if (path.size() == 1) return IsSeparator(path[0], style);
  return style == PathStyle::kWindows && path.size() == 3 && path[1] == u':' && IsSeparator(path[2], style);
}

// The folder of a path: everything before its last separator (Windows takes '/' for one too).
std::u16string ParentOf(std::u16string_view path) {
  const size_t last =
      kNativePathStyle == PathStyle::kWindows ? path.find_last_of(u"\\/") : path.find_last_of(kSeparator);
  return std::u16string(last == std::u16string_view::npos ? std::u16string_view() : path.substr(0, last));
}

class VariableFolder : public RuntimeFolderSource {
 public:
  explicit VariableFolder(std::u16string variable) : variable_(std::move(variable)) {}
  std::u16string Describe() const override { return variable_; }
  std::vector<std::u16string> Folders(SourceNote& note) override {
    const std::optional<std::u16string> value = os::GetEnvironmentVariable(variable_);
    note.value = value.value_or(u"");
    std::u16string folder = NamedFolder(note.value);
    if (folder.empty()) {
      note.skipped = u"not set";
      return {};
    }
    return {std::move(folder)};
  }

 private:
  std::u16string variable_;
};

class ProgramOnSearchPath : public RuntimeFolderSource {
 public:
  ProgramOnSearchPath(std::u16string variable, std::u16string program)
      : variable_(std::move(variable)), program_(std::move(program)) {}
  std::u16string Describe() const override { return program_ + u" on " + variable_; }
  std::vector<std::u16string> Folders(SourceNote& note) override {
    const std::optional<std::u16string> value = os::GetEnvironmentVariable(variable_);
    if (!value || value->empty()) {
      note.skipped = u"not set";
      return {};
    }
    std::vector<std::u16string> folders;
    for (const std::u16string& entry : SplitString(*value, std::u16string(1, ListSeparatorOf(kNativePathStyle)))) {
      std::u16string runtime = RuntimeOfProgramIn(NamedFolder(entry));
      if (!runtime.empty()) folders.push_back(std::move(runtime));
    }
    if (folders.empty()) note.skipped = u"not found";
    return folders;
  }

 private:
  // The folder above the bin folder of the program in `folder`, its links resolved (a
  // distribution's /usr/bin/java leads through /etc/alternatives to the runtime's own bin).
  std::u16string RuntimeOfProgramIn(const std::u16string& folder) const {
    if (folder.empty()) return {};
    const std::u16string program = WithTrailingSeparator(folder) + program_;
    if (!os::NameExists(program)) return {};
    const std::u16string resolved = os::ResolvedPath(program).value_or(program);
    return NamedFolder(ParentOf(ParentOf(resolved)));
  }

  std::u16string variable_;
  std::u16string program_;
};

class Subfolders : public RuntimeFolderSource {
 public:
  Subfolders(std::u16string description, std::optional<std::u16string> base, std::u16string suffix)
      : description_(std::move(description)), base_(std::move(base)), suffix_(std::move(suffix)) {}
  std::u16string Describe() const override { return description_; }
  std::vector<std::u16string> Folders(SourceNote& note) override {
    if (!base_) {
      note.skipped = u"not set";
      return {};
    }
    note.value = *base_;
    std::vector<std::u16string> folders;
    const std::u16string base = WithTrailingSeparator(*base_);
    os::DirectorySearch search;
    if (!search.First(ApplyLongPathRule(base + u"*"))) {
      note.skipped = u"no such folder";
      return folders;
    }
    do {
      const std::u16string name = search.Name();
      if (!search.IsDirectory() || name == u"." || name == u"..") continue;
      folders.push_back(suffix_.empty() ? base + name : base + name + kSeparator + suffix_);
    } while (search.Next());
    return folders;
  }

 private:
  std::u16string description_;
  std::optional<std::u16string> base_;
  std::u16string suffix_;
};

// The candidates of the other runtimes, collected place by place: those the launcher itself
// can load, and the 32-bit ones only a paired launcher can.
class OtherRuntimeSearch {
 public:
  explicit OtherRuntimeSearch(const LauncherSettings& settings) : settings_(settings) {}

  void Visit(RuntimeFolderSource& source, RegistrationView view) {
    SourceNote note{.step = DiscoveryStep::kOtherRuntimes, .source = source.Describe()};
    const std::vector<std::u16string> folders = source.Folders(note);
    if (DiscoveryNotesWanted()) NoteSource(note);
    for (const std::u16string& folder : folders) Consider(note.source, folder, view);
  }

  std::vector<RuntimeCandidate> native_;
  std::vector<RuntimeCandidate> thirty_two_bit_;

 private:
  void Consider(const std::u16string& source, const std::u16string& named, RegistrationView view);
  bool Qualifies(CandidateNote& note, const JavaVersion& version);
  void Admit(RuntimeCandidate candidate, RegistrationView view);

  static void Reject(CandidateNote& note, CandidateVerdict verdict) {
    note.verdict = verdict;
    if (DiscoveryNotesWanted()) NoteCandidate(note);
  }

  const LauncherSettings& settings_;
  std::set<std::u16string> considered_;
};

void OtherRuntimeSearch::Consider(const std::u16string& source, const std::u16string& named, RegistrationView view) {
  CandidateNote note{.step = DiscoveryStep::kOtherRuntimes, .source = source, .named = NamedFolder(named)};
  if (note.named.empty()) return Reject(note, CandidateVerdict::kNotRuntimeFolder);
  const std::u16string folder = WithTrailingSeparator(note.named);
  const std::string release = ReadReleaseFile(folder);
  note.version = ReleaseFileVersion(release);
  JavaVersion version;
  if (!JavaVersion::Parse(note.version, 0, version)) return Reject(note, CandidateVerdict::kNoReadableVersion);
  RuntimeFolderMatch match = MatchRuntimeFolder(folder, settings_.jvm_type);
  if (match.folder.empty()) {
    return Reject(note, match.core_found ? CandidateVerdict::kNoJvmLibrary : CandidateVerdict::kNotRuntimeFolder);
  }
  note.folder = match.folder;
  note.library = match.library.path;
  if (!considered_.insert(FolderIdentity(match.folder)).second)
    return Reject(note, CandidateVerdict::kAlreadyConsidered);
  note.has_kind = true;
  note.kind = os::NameExists(folder + JdkMarkerName()) ? RuntimeKind::kJdk : RuntimeKind::kJre;
  note.vendor = VendorOfRelease(release);
  if (!Qualifies(note, version)) return;
  const bool favoured = IsFavoured(note.kind, note.vendor, settings_);
  Admit({version, std::move(match.folder), match.library.server, favoured, std::move(note)}, view);
}

bool OtherRuntimeSearch::Qualifies(CandidateNote& note, const JavaVersion& version) {
  if (!IsKindAndVendorSearched(note.kind, note.vendor, settings_)) {
    Reject(note, CandidateVerdict::kKindOrVendorNotSearched);
    return false;
  }
  if (!WithinLimits(version, settings_)) {
    Reject(note, CandidateVerdict::kOutsideLimits);
    return false;
  }
  return true;
}

// A runtime's bitness is its JVM library's, whichever place named it: a 32-bit one found among
// the native places waits for the 32-bit turn, a 64-bit one among the 32-bit places is none.
void OtherRuntimeSearch::Admit(RuntimeCandidate candidate, RegistrationView view) {
  const bool thirty_two_bit = IsOtherBitnessLibrary(candidate.note.library);
  candidate.note.thirty_two_bit = thirty_two_bit;
  if (view == RegistrationView::kOtherBitness) {
    if (!thirty_two_bit) return Reject(candidate.note, CandidateVerdict::kNotThirtyTwoBit);
    thirty_two_bit_.push_back(std::move(candidate));
  } else if (!thirty_two_bit) {
    native_.push_back(std::move(candidate));
  } else if (settings_.pair_product.empty()) {
    Reject(candidate.note, CandidateVerdict::kThirtyTwoBitWithoutPairProduct);
  } else {
    Reject(candidate.note, CandidateVerdict::kThirtyTwoBitForPairProduct);
    thirty_two_bit_.push_back(std::move(candidate));
  }
}

void NoteSkipped(std::u16string source, std::u16string value, std::u16string why) {
  if (!DiscoveryNotesWanted()) return;
  NoteSource({.step = DiscoveryStep::kOtherRuntimes,
              .source = std::move(source),
              .value = std::move(value),
              .skipped = std::move(why)});
}

}  // namespace

std::unique_ptr<RuntimeFolderSource> VariableFolderSource(std::u16string variable) {
  return std::make_unique<VariableFolder>(std::move(variable));
}

std::unique_ptr<RuntimeFolderSource> SearchPathSource(std::u16string variable, std::u16string program) {
  return std::make_unique<ProgramOnSearchPath>(std::move(variable), std::move(program));
}

std::unique_ptr<RuntimeFolderSource> SubfolderSource(std::u16string description, std::optional<std::u16string> base,
                                                     std::u16string suffix) {
  return std::make_unique<Subfolders>(std::move(description), std::move(base), std::move(suffix));
}

std::unique_ptr<RuntimeFolderSource> VariableSubfolderSource(const std::u16string& variable,
                                                             const std::u16string& relative, std::u16string suffix) {
  const bool windows = kNativePathStyle == PathStyle::kWindows;
  std::u16string description = (windows ? u"%" + variable + u"%" : u"$" + variable) + kSeparator + relative;
  if (!suffix.empty()) description += kSeparator + std::u16string(u"*") + kSeparator + suffix;
  std::optional<std::u16string> base;
  const std::u16string value = NamedFolder(os::GetEnvironmentVariable(variable).value_or(u""));
  if (!value.empty()) base = WithTrailingSeparator(value) + relative;
  return SubfolderSource(std::move(description), std::move(base), std::move(suffix));
}

std::u16string NamedFolder(std::u16string_view text, PathStyle style) {
  std::u16string folder;
  for (char16_t c : text) {
    if (c != u'"') folder.push_back(c);
  }
  while (!folder.empty() && IsBlank(folder.back())) folder.pop_back();
  size_t start = 0;
  while (start < folder.size() && IsBlank(folder[start])) ++start;
  folder.erase(0, start);
  while (!folder.empty() && IsSeparator(folder.back(), style) && !IsRoot(folder, style)) folder.pop_back();
  return folder;
}

RuntimeFolderMatch MatchRuntimeFolder(std::u16string_view named, int32_t jvm_type) {
  RuntimeFolderMatch match;
  const std::u16string own(named);
  for (const std::u16string& folder : {own, own + u"jre" + kSeparator}) {
    if (!IsRuntimeFolder(folder)) continue;
    match.core_found = true;
    LibraryChoice library = ChooseJvmLibrary(folder, jvm_type);
    if (library.path.empty()) continue;
    match.folder = folder;
    match.library = std::move(library);
    return match;
  }
  return match;
}

std::u16string FolderIdentity(std::u16string_view folder) {
  const std::u16string named = NamedFolder(folder);
  std::u16string path = os::ResolvedPath(named).value_or(os::FullPathName(named).value_or(named));
  return os::FileNameCaseKey(NamedFolder(path));
}

RuntimeVendor VendorOfRelease(std::string_view release_file, PathStyle style) {
  if (style != PathStyle::kWindows) return RuntimeVendor::kJavaSoft;
  const std::u16string implementor = ReleaseFileText(release_file, "IMPLEMENTOR");
  const bool ibm = implementor.find(u"IBM") != std::u16string::npos ||
                   implementor.find(u"International Business Machines") != std::u16string::npos;
  return ibm ? RuntimeVendor::kIbm : RuntimeVendor::kJavaSoft;
}

std::u16string JdkMarkerName(PathStyle style) {
  return style == PathStyle::kWindows ? u"bin\\javac.exe" : u"bin/javac";
}

std::optional<InstalledRuntime> SearchOtherRuntimes(const LauncherSettings& settings,
                                                    const RuntimeFolderSources& native,
                                                    const std::function<RuntimeFolderSources()>& thirty_two_bit) {
  if (!settings.search_other_runtimes) {
    NoteSkipped(u"Search Other Runtimes", u"No", u"turned off");
    return std::nullopt;
  }
  OtherRuntimeSearch search(settings);
  for (const auto& source : native) search.Visit(*source, RegistrationView::kNative);
  if (const RuntimeCandidate* winner = ChooseCandidate(search.native_, settings)) {
    return InstalledRuntime{winner->folder, false};
  }
  // A runtime of the other bitness can only be run by the paired launcher.
  if (settings.pair_product.empty()) {
    NoteSkipped(std::u16string(kOtherBitnessName) + u" places", u"", u"no Pair Product");
    return std::nullopt;
  }
  for (const auto& source : thirty_two_bit()) search.Visit(*source, RegistrationView::kOtherBitness);
  if (const RuntimeCandidate* winner = ChooseCandidate(search.thirty_two_bit_, settings)) {
    return InstalledRuntime{winner->folder, true};
  }
  return std::nullopt;
}

std::optional<InstalledRuntime> FindOtherRuntimeIn(const LauncherSettings& settings,
                                                   const RuntimeSearchPlaces& places) {
  if (!settings.search_other_runtimes) return SearchOtherRuntimes(settings, {}, {});
  return SearchOtherRuntimes(settings, OtherRuntimeSources(RegistrationView::kNative, places),
                             [&places] { return OtherRuntimeSources(RegistrationView::kOtherBitness, places); });
}

std::optional<InstalledRuntime> FindOtherRuntime(const LauncherSettings& settings) {
  return FindOtherRuntimeIn(settings, {});
}

}  // namespace zev
