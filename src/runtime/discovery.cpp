#include "runtime/discovery.h"

#include "runtime/fetch/fetch_step.h"
#include "runtime/library_choice.h"
#include "runtime/other_runtimes.h"
#include "util/path.h"

namespace zev {

namespace {

void NoteFolder(DiscoveryStep step, const std::u16string& source, const std::u16string& folder,
                const LibraryChoice& library) {
  if (!DiscoveryNotesWanted()) return;
  NoteCandidate({.step = step,
                 .source = source,
                 .named = folder,
                 .folder = folder,
                 .library = library.path,
                 .verdict = library.path.empty() ? CandidateVerdict::kNoJvmLibrary : CandidateVerdict::kTaken});
}

void NoteSourceTried(DiscoveryStep step, std::u16string source, std::u16string value, std::u16string skipped = {}) {
  if (!DiscoveryNotesWanted()) return;
  NoteSource({.step = step, .source = std::move(source), .value = std::move(value), .skipped = std::move(skipped)});
}

// The subfolder beside the launcher that holds the application's own runtime: jre64 for the
// 64-bit launcher, jre for the 32-bit one, so that one application folder can ship both.
constexpr std::u16string_view kOwnRuntimeSubfolder = kSixtyFourBitLauncher ? u"jre64" : u"jre";

// The runtime chosen earlier. Taken as it stands: a stored folder needs no core library,
// only a JVM library.
bool FromStoredRuntime(const LauncherSettings& settings, const RuntimeSources&, RuntimeChoice& choice) {
  NoteSourceTried(DiscoveryStep::kStoredRuntime, u"JRE Path", settings.stored_runtime_path,
                  settings.stored_runtime_path.empty() ? u"not set" : u"");
  if (settings.stored_runtime_path.empty()) return false;
  const std::u16string folder = WithTrailingSeparator(settings.stored_runtime_path);
  LibraryChoice library = ChooseJvmLibrary(folder, settings.jvm_type);
  NoteFolder(DiscoveryStep::kStoredRuntime, u"JRE Path", folder, library);
  if (library.path.empty()) return false;
  choice.jvm_library_path = std::move(library.path);
  choice.hand_over = NeedsPairedLauncher(settings, choice.jvm_library_path);
  return true;
}

// The runtime folder beside the launcher: its own folder when it is one, else its own
// runtime subfolder when that is one; nothing when neither is.
std::optional<std::u16string> RuntimeFolderBeside(const std::u16string& launcher_folder) {
  if (IsRuntimeFolder(launcher_folder)) return launcher_folder;
  const std::u16string subfolder = WithTrailingSeparator(launcher_folder + std::u16string(kOwnRuntimeSubfolder));
  if (IsRuntimeFolder(subfolder)) return subfolder;
  if (DiscoveryNotesWanted()) {
    NoteCandidate({.step = DiscoveryStep::kBesideLauncher,
                   .named = launcher_folder,
                   .verdict = CandidateVerdict::kNotRuntimeFolder});
    NoteCandidate(
        {.step = DiscoveryStep::kBesideLauncher, .named = subfolder, .verdict = CandidateVerdict::kNotRuntimeFolder});
  }
  return std::nullopt;
}

// A runtime shipped with the application. Such a runtime is the application's own, so its
// bitness is not examined.
bool FromBesideLauncher(const LauncherSettings& settings, const RuntimeSources& sources, RuntimeChoice& choice) {
  NoteSourceTried(DiscoveryStep::kBesideLauncher, u"launcher folder", sources.launcher_folder.value_or(u""),
                  sources.launcher_folder ? u"" : u"unknown");
  if (!sources.launcher_folder) return false;
  const std::optional<std::u16string> folder = RuntimeFolderBeside(*sources.launcher_folder);
  if (!folder) return false;
  LibraryChoice library = ChooseJvmLibrary(*folder, settings.jvm_type);
  NoteFolder(DiscoveryStep::kBesideLauncher, u"launcher folder", *folder, library);
  if (library.path.empty()) return false;
  choice.jvm_library_path = std::move(library.path);
  return true;
}

// A folder a search found: its library of the configured type, and the hand-over the search
// decided.
bool FromSearch(const LauncherSettings& settings, const std::optional<InstalledRuntime>& found, RuntimeChoice& choice) {
  if (!found) return false;
  LibraryChoice library = ChooseJvmLibrary(found->folder, settings.jvm_type);
  if (library.path.empty()) return false;
  choice.jvm_library_path = std::move(library.path);
  choice.hand_over = found->hand_over;
  return true;
}

bool FromInstalledRuntimes(const LauncherSettings& settings, const RuntimeSources& sources, RuntimeChoice& choice) {
  return sources.find_installed && FromSearch(settings, sources.find_installed(settings), choice);
}

bool FromOtherRuntimes(const LauncherSettings& settings, const RuntimeSources& sources, RuntimeChoice& choice) {
  return sources.find_other && FromSearch(settings, sources.find_other(settings), choice);
}

// A runtime the application names to be fetched: the store's, or one fetched now with the
// user's consent. Its bitness was checked before it was taken, and it is not remembered.
bool FromFetchedRuntime(const LauncherSettings& settings, const RuntimeSources& sources, RuntimeChoice& choice) {
  if (!sources.fetch_runtime) return false;
  std::optional<std::u16string> library = sources.fetch_runtime(settings, static_cast<bool>(sources.ask_user));
  if (!library) return false;
  choice.jvm_library_path = std::move(*library);
  choice.fetched = true;
  return true;
}

bool FromUser(const LauncherSettings& settings, const RuntimeSources& sources, RuntimeChoice& choice) {
  if (!sources.ask_user) {
    if (DiscoveryNotesWanted()) {
      NoteOutcome({.step = DiscoveryStep::kDialog,
                   .dialog_message =
                       JreNotFoundMessage(settings.jvm_type, settings.minimum_version, settings.maximum_version)});
    }
    return false;
  }
  RuntimeFolderChoice answer = sources.ask_user(settings);
  if (!answer.confirmed || answer.library.empty()) return false;
  choice.jvm_library_path = std::move(answer.library);
  choice.chosen_by_user = true;
  choice.chosen_folder = std::move(answer.folder);
  choice.hand_over = NeedsPairedLauncher(settings, choice.jvm_library_path);
  return true;
}

// The dialog notes its own outcome when it is not shown; every other end is noted here.
void NoteChoice(const LauncherSettings& settings, const RuntimeSources& sources, DiscoveryStep step,
                const RuntimeChoice& choice) {
  if (!DiscoveryNotesWanted() || (step == DiscoveryStep::kDialog && !sources.ask_user)) return;
  OutcomeNote note{.step = step, .library = choice.jvm_library_path, .hand_over = choice.hand_over};
  if (step == DiscoveryStep::kDialog) {
    note.dialog_message = JreNotFoundMessage(settings.jvm_type, settings.minimum_version, settings.maximum_version);
    note.dialog_shown = true;
  }
  NoteOutcome(note);
}

}  // namespace

bool NeedsPairedLauncher(const LauncherSettings& settings, const std::u16string& jvm_library_path) {
  return !settings.pair_product.empty() && IsOtherBitnessLibrary(jvm_library_path);
}

bool DiscoverRuntimeFrom(const LauncherSettings& settings, const RuntimeSources& sources, RuntimeChoice& choice) {
  using Source = bool (*)(const LauncherSettings&, const RuntimeSources&, RuntimeChoice&);
  static constexpr struct {
    DiscoveryStep step;
    Source source;
  } kSteps[] = {
      {DiscoveryStep::kStoredRuntime, FromStoredRuntime},         {DiscoveryStep::kBesideLauncher, FromBesideLauncher},
      {DiscoveryStep::kInstalledRuntimes, FromInstalledRuntimes}, {DiscoveryStep::kOtherRuntimes, FromOtherRuntimes},
      {DiscoveryStep::kFetchedRuntime, FromFetchedRuntime},       {DiscoveryStep::kDialog, FromUser},
  };
  choice = RuntimeChoice{};
  for (const auto& step : kSteps) {
    if (step.source(settings, sources, choice)) {
      choice.found_by = step.step;
      NoteChoice(settings, sources, step.step, choice);
      return true;
    }
  }
  NoteChoice(settings, sources, DiscoveryStep::kDialog, choice);
  return false;
}

RuntimeSources StandardRuntimeSources(const LaunchContext& context) {
  RuntimeSources sources;
  sources.launcher_folder = context.launcher_folder;
  sources.find_installed = FindInstalledRuntime;
  sources.find_other = FindOtherRuntime;
  sources.fetch_runtime = [context](const LauncherSettings& settings, bool may_ask) {
    return FetchRuntimeIfConfigured(context, settings, may_ask);
  };
  sources.ask_user = [ini_path = context.ini_path.value_or(u"")](const LauncherSettings& settings) {
    return AskUserForRuntime(ini_path, settings);
  };
  return sources;
}

bool DiscoverRuntime(const LaunchContext& context, const LauncherSettings& settings, RuntimeChoice& choice) {
  return DiscoverRuntimeFrom(settings, StandardRuntimeSources(context), choice);
}

}  // namespace zev
