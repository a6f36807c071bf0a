#include "runtime/discovery_notes.h"

#include <atomic>

#include "os/trace.h"
#include "runtime/library_choice.h"

namespace zev {

namespace {

std::atomic<DiscoveryObserver*> observer{nullptr};

void AppendQuoted(std::u16string& line, std::u16string_view label, std::u16string_view value) {
  if (value.empty()) return;
  line += u" ";
  line += label;
  line += os::Quoted(value);
}

}  // namespace

bool IsTaken(CandidateVerdict verdict) {
  return verdict == CandidateVerdict::kTaken || verdict == CandidateVerdict::kTakenAsPreferred;
}

std::u16string_view VerdictText(CandidateVerdict verdict) {
  switch (verdict) {
    case CandidateVerdict::kTaken: return u"taken: ranked first";
    case CandidateVerdict::kTakenAsPreferred: return u"taken: matches a preferred version";
    case CandidateVerdict::kRankedLower: return u"rejected: ranked lower";
    case CandidateVerdict::kPreferredVersionElsewhere: return u"rejected: a preferred version picked another";
    case CandidateVerdict::kOutsideLimits: return u"rejected: outside the version limits";
    case CandidateVerdict::kKindOrVendorNotSearched: return u"rejected: kind or vendor not searched";
    case CandidateVerdict::kNoHome: return u"rejected: no runtime folder registered";
    case CandidateVerdict::kNotRuntimeFolder: return u"rejected: not a runtime folder";
    case CandidateVerdict::kNoJvmLibrary: return u"rejected: no JVM library of the configured type";
    case CandidateVerdict::kNoReadableVersion: return u"rejected: no readable version";
    case CandidateVerdict::kAlreadyConsidered: return u"rejected: already considered";
    case CandidateVerdict::kThirtyTwoBitWithoutPairProduct:
      return kSixtyFourBitLauncher ? u"rejected: 32-bit without a Pair Product"
                                   : u"rejected: 64-bit without a Pair Product";
    case CandidateVerdict::kThirtyTwoBitForPairProduct:
      return kSixtyFourBitLauncher ? u"set aside: 32-bit, for the Pair Product"
                                   : u"set aside: 64-bit, for the Pair Product";
    case CandidateVerdict::kNotThirtyTwoBit:
      return kSixtyFourBitLauncher ? u"rejected: not a 32-bit runtime" : u"rejected: not a 64-bit runtime";
  }
  return u"?";
}

std::u16string_view StepText(DiscoveryStep step) {
  switch (step) {
    case DiscoveryStep::kStoredRuntime: return u"stored JRE Path";
    case DiscoveryStep::kBesideLauncher: return u"beside the launcher";
    case DiscoveryStep::kInstalledRuntimes: return u"installed runtimes";
    case DiscoveryStep::kOtherRuntimes: return u"other runtimes";
    case DiscoveryStep::kFetchedRuntime: return u"runtime fetched on consent";
    case DiscoveryStep::kDialog: return u"JRE-not-found dialog";
  }
  return u"?";
}

std::u16string_view KindText(RuntimeKind kind) { return kind == RuntimeKind::kJdk ? u"JDK" : u"JRE"; }

std::u16string_view VendorText(RuntimeVendor vendor) {
  switch (vendor) {
    case RuntimeVendor::kJavaSoft: return u"JavaSoft";
    case RuntimeVendor::kJRockit: return u"JRockit";
    case RuntimeVendor::kIbm: return u"IBM";
  }
  return u"?";
}

void SetDiscoveryObserver(DiscoveryObserver* installed) { observer.store(installed); }

bool DiscoveryNotesWanted() { return observer.load() != nullptr || os::TraceEnabled(); }

std::u16string SourceNoteText(const SourceNote& note) {
  std::u16string line = u"discovery: " + std::u16string(StepText(note.step)) + u": source " + note.source;
  AppendQuoted(line, u"= ", note.value);
  if (!note.skipped.empty()) line += u" skipped: " + note.skipped;
  return line;
}

std::u16string CandidateNoteText(const CandidateNote& note) {
  std::u16string line = u"discovery: " + std::u16string(StepText(note.step)) + u": candidate " +
                        os::Quoted(note.folder.empty() ? note.named : note.folder);
  if (!note.folder.empty() && note.folder != note.named) AppendQuoted(line, u"named ", note.named);
  if (!note.source.empty()) line += u" from " + note.source;
  AppendQuoted(line, u"version ", note.version);
  if (note.has_kind) {
    line += u" ";
    line += KindText(note.kind);
    line += u" ";
    line += VendorText(note.vendor);
  }
  AppendQuoted(line, u"library ", note.library);
  if (note.thirty_two_bit) {
    line += u" (";
    line += kOtherBitnessName;
    line += u")";
  }
  line += u": ";
  line += VerdictText(note.verdict);
  AppendQuoted(line, u"", note.detail);
  return line;
}

std::u16string OutcomeNoteText(const OutcomeNote& note) {
  std::u16string line = u"discovery: ";
  if (!note.library.empty()) {
    line += u"chosen " + os::Quoted(note.library) + u" from " + std::u16string(StepText(note.step));
    if (note.hand_over) line += u", handed over to the Pair Product";
    return line;
  }
  if (note.step != DiscoveryStep::kDialog) return line + u"nothing chosen";
  line += note.dialog_shown ? u"JRE-not-found dialog shown" : u"JRE-not-found dialog would be shown";
  AppendQuoted(line, u"with ", note.dialog_message);
  return line + u"; nothing chosen";
}

void NoteSource(const SourceNote& note) {
  if (os::TraceEnabled()) os::TraceLine(SourceNoteText(note));
  if (DiscoveryObserver* current = observer.load()) current->OnSource(note);
}

void NoteCandidate(const CandidateNote& note) {
  if (os::TraceEnabled()) os::TraceLine(CandidateNoteText(note));
  if (DiscoveryObserver* current = observer.load()) current->OnCandidate(note);
}

void NoteOutcome(const OutcomeNote& note) {
  if (os::TraceEnabled()) os::TraceLine(OutcomeNoteText(note));
  if (DiscoveryObserver* current = observer.load()) current->OnOutcome(note);
}

}  // namespace zev
