#include "sharing/archive_assembly.h"

#include <atomic>

#include "os/files/file_info.h"
#include "os/files/file_lock.h"
#include "os/process.h"
#include "os/trace.h"
#include "sharing/archive_store.h"
#include "util/path.h"

namespace zev {

namespace {

constexpr std::u16string_view kTrace = u"class data sharing: ";

// Set once before the VM exists and read only after it has ended, from one thread.
SharingEnd pending;
std::atomic<bool> pending_set{false};
std::atomic<bool> pending_ran{false};

bool HasRecord(const std::u16string& record) {
  const auto info = os::QueryFileInfo(ApplyLongPathRule(record), false);
  return info && info->kind == os::FileKind::kRegular && !info->link && info->size > 0;
}

// What this start left for an assembler that will not come: the record and the reserved name.
void Discard(const ArchiveAssembly& assembly) {
  os::RemoveFile(ApplyLongPathRule(assembly.record));
  os::RemoveFile(ApplyLongPathRule(assembly.output));
}

void NotStarted(const ArchiveAssembly& assembly, std::u16string_view why) {
  os::Trace(kTrace, u"assembler not started: ", why);
  Discard(assembly);
}

void StartAssembler(const ArchiveAssembly& assembly) {
  if (!HasRecord(assembly.record)) return NotStarted(assembly, u"the VM recorded nothing");
  std::optional<os::FileLock> lock = os::FileLock::TryAcquire(ApplyLongPathRule(assembly.slot.LockPath()));
  if (!lock) return NotStarted(assembly, u"another start holds the archive's lock (its assembler runs)");
  // Another start's assembler may have finished meanwhile: its archive waits to be moved in.
  if (ArchiveStateOf(assembly.slot.ArchivePath(), assembly.slot.kind) == ArchiveState::kUsable ||
      HasWrittenArchive(assembly.slot)) {
    lock->RemoveAndRelease();
    return NotStarted(assembly, u"the archive is there already");
  }
  uint32_t error = 0;
  const std::optional<uint32_t> process =
      os::StartDetachedProcess(os::DetachedStart{.program = assembly.java,
                                                 .arguments = assembly.arguments,
                                                 .lock = &*lock,
                                                 .removed_variables = AssemblerRemovedVariables()},
                               error);
  if (!process) {
    lock->RemoveAndRelease();
    return NotStarted(assembly,
                      os::Quoted(assembly.java) + u" could not be started (error " + ToDecimalUnsigned(error) + u")");
  }
  // The assembler holds the lock now; this process lets go of its own hold.
  os::Trace(kTrace, u"assembler started (pid ", *process, u"): ", os::Quoted(assembly.output));
}

}  // namespace

const std::vector<std::u16string>& AssemblerRemovedVariables() {
  static const std::vector<std::u16string> kVariables = {u"JAVA_TOOL_OPTIONS", u"_JAVA_OPTIONS", u"JDK_JAVA_OPTIONS",
                                                         u"CLASSPATH"};
  return kVariables;
}

void FinishClassDataSharing(const SharingEnd& end) {
  if (!end.in_use_marker.empty()) os::RemoveFile(ApplyLongPathRule(end.in_use_marker));
  if (end.assembly) StartAssembler(*end.assembly);
}

void SetPendingSharingEnd(SharingEnd end) {
  pending = std::move(end);
  pending_set.store(true);
}

void RunPendingSharingEnd() {
  if (!pending_set.load() || pending_ran.exchange(true)) return;
  FinishClassDataSharing(pending);
}

}  // namespace zev
