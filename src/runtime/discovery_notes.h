// What runtime discovery looked at and why it decided as it did: every source it tried,
// every candidate with its verdict, and the outcome. Each note becomes one line of the
// launch trace (ZEVLAUNCH_TRACE) and goes to the observer, when one is installed (the
// inspector collects them to show a search without running it for real).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zev {

// The kinds and vendors runtimes are told apart by.
enum class RuntimeKind : uint8_t { kJdk, kJre };
enum class RuntimeVendor : uint8_t { kJavaSoft, kJRockit, kIbm };

// The steps of discovery, in the order they are tried.
enum class DiscoveryStep : uint8_t {
  kStoredRuntime,      // "JRE Path"
  kBesideLauncher,     // the launcher's folder or its jre64 subfolder
  kInstalledRuntimes,  // the vendors' registrations (Linux: the runtime folders of /usr/lib/jvm)
  kOtherRuntimes,      // JAVA_HOME, other vendors' keys, the search path, well-known folders
  kFetchedRuntime,     // the runtime the INI file names to be fetched on consent
  kDialog,             // the JRE-not-found dialog
};

// One place a step looked at (a registry key, an environment variable, a folder).
struct SourceNote {
  DiscoveryStep step = DiscoveryStep::kStoredRuntime;
  std::u16string source{};   // what it is: "JAVA_HOME", "HKEY_LOCAL_MACHINE\SOFTWARE\...", a folder
  std::u16string value{};    // what it holds where that is one text (a variable's value); may be empty
  std::u16string skipped{};  // why it was not looked at; empty when it was
};

// Why a candidate was taken or left.
enum class CandidateVerdict : uint8_t {
  kTaken,                      // the winner: ranked first
  kTakenAsPreferred,           // the winner: the first that matches a preferred version
  kRankedLower,                // qualified, but another ranks first
  kPreferredVersionElsewhere,  // qualified, but a preferred version picked another
  kOutsideLimits,              // its version is outside Minimum / Maximum Version
  kKindOrVendorNotSearched,    // JVM Source or VM Provider leaves its kind or vendor out
  kNoHome,                     // its registration names no folder
  kNotRuntimeFolder,           // no core library (bin\java.dll, lib/libjava.so)
  kNoJvmLibrary,               // no JVM library of the configured JVM Type
  kNoReadableVersion,          // no release file, or no version in it
  kAlreadyConsidered,          // another source named the same runtime folder before
  // "32-bit" names the other bitness: 32-bit for the 64-bit launcher, 64-bit for the 32-bit one.
  kThirtyTwoBitWithoutPairProduct,  // a 32-bit runtime, and no Pair Product to run it
  kThirtyTwoBitForPairProduct,      // a 32-bit runtime: considered once no 64-bit one qualifies
  kNotThirtyTwoBit,                 // found among the 32-bit places, but not a 32-bit runtime
};

// Whether a verdict makes the candidate the one chosen by its search.
bool IsTaken(CandidateVerdict verdict);

// The verdict in the trace's and the inspector's words ("outside the limits").
std::u16string_view VerdictText(CandidateVerdict verdict);

// One candidate and the verdict on it. Fields that were not found out before the verdict are
// empty (a folder rejected for its version has no library).
struct CandidateNote {
  DiscoveryStep step = DiscoveryStep::kStoredRuntime;
  std::u16string source{};   // the source that named it
  std::u16string named{};    // the folder as the source named it
  std::u16string folder{};   // the runtime folder it stands for (its jre subfolder for a Java 8 JDK)
  std::u16string version{};  // the version text it was read from (a subkey name, JAVA_VERSION)
  bool has_kind = false;     // kind and vendor are known
  RuntimeKind kind = RuntimeKind::kJre;
  RuntimeVendor vendor = RuntimeVendor::kJavaSoft;
  std::u16string library{};  // the JVM library of the configured type
  bool thirty_two_bit = false;
  CandidateVerdict verdict = CandidateVerdict::kTaken;
  std::u16string detail{};  // more on the verdict (the preferred version that matched)
};

// How discovery ended.
struct OutcomeNote {
  DiscoveryStep step = DiscoveryStep::kStoredRuntime;  // the step that settled it
  std::u16string library{};                            // the JVM library chosen; empty when none was
  bool hand_over = false;                              // the start goes to the Pair Product
  std::u16string dialog_message{};                     // the dialog's message, when it came to the dialog
  bool dialog_shown = false;                           // false: the dialog would appear, but was not to be shown
};

class DiscoveryObserver {
 public:
  virtual ~DiscoveryObserver() = default;
  virtual void OnSource(const SourceNote& note) = 0;
  virtual void OnCandidate(const CandidateNote& note) = 0;
  virtual void OnOutcome(const OutcomeNote& note) = 0;
};

// Installs the observer of every later note (null removes it). Process-wide; the caller
// keeps it alive while installed.
void SetDiscoveryObserver(DiscoveryObserver* observer);

// Whether anyone reads notes (the trace is on, or an observer is installed): notes that cost
// more than a few strings are made only then.
bool DiscoveryNotesWanted();

// Hands a note to the trace and the observer.
void NoteSource(const SourceNote& note);
void NoteCandidate(const CandidateNote& note);
void NoteOutcome(const OutcomeNote& note);

// The lines the trace writes for the notes.
std::u16string SourceNoteText(const SourceNote& note);
std::u16string CandidateNoteText(const CandidateNote& note);
std::u16string OutcomeNoteText(const OutcomeNote& note);

std::u16string_view StepText(DiscoveryStep step);
std::u16string_view KindText(RuntimeKind kind);
std::u16string_view VendorText(RuntimeVendor vendor);

}  // namespace zev
