#include "sharing/archive_store.h"

#include <vector>

#include "os/files/file_info.h"
#include "os/files/file_lock.h"
#include "os/files/file_system.h"
#include "os/process_wait.h"
#include "os/trace.h"
#include "sharing/archive_names.h"
#include "util/path.h"

namespace zev {

namespace {

// Room needed before an archive is written: archives of large applications reach a few
// hundred megabytes.
constexpr uint64_t kRoomForArchive = 1024ull * 1024 * 1024;
constexpr uint32_t kReserveAttempts = 16;

// The launcher's files of this executable in the folder, by name.
std::vector<std::pair<std::u16string, ArchiveFileName>> OwnFiles(const ArchiveSlot& slot) {
  std::vector<std::pair<std::u16string, ArchiveFileName>> files;
  os::DirectorySearch search;
  if (!search.First(ApplyLongPathRule(slot.PathOf(slot.prefix + u"*")))) return files;
  do {
    if (search.IsDirectory()) continue;
    const std::u16string name = search.Name();
    if (auto parsed = ParseArchiveFileName(name, slot.prefix)) files.emplace_back(name, std::move(*parsed));
  } while (search.Next());
  return files;
}

bool Remove(const ArchiveSlot& slot, const std::u16string& name) {
  const bool removed = os::RemoveFile(ApplyLongPathRule(slot.PathOf(name)));
  os::Trace(u"class data sharing: ", removed ? u"removed " : u"could not remove ", os::Quoted(name));
  return removed;
}

// A lock file goes only when nobody holds it: its holder is an assembler still writing.
bool RemoveUnheldLock(const ArchiveSlot& slot, const std::u16string& name) {
  std::optional<os::FileLock> lock = os::FileLock::TryAcquire(ApplyLongPathRule(slot.PathOf(name)));
  if (!lock) return false;
  lock->RemoveAndRelease();
  os::Trace(u"class data sharing: removed ", os::Quoted(name));
  return true;
}

bool IsWrittenArchive(const ArchiveSlot& slot, const std::u16string& name, const ArchiveFileName& file) {
  return file.key == slot.key && file.role == ArchiveFileRole::kTemporary &&
         ArchiveStateOf(ApplyLongPathRule(slot.PathOf(name)), slot.kind) == ArchiveState::kUsable;
}

bool IsMarkerOfGoneProcess(const ArchiveFileName& file) {
  return file.role == ArchiveFileRole::kInUseMarker && file.process != os::CurrentProcessId() &&
         !os::ProcessRuns(file.process);
}

}  // namespace

std::u16string ArchiveSlot::PathOf(std::u16string_view name) const {
  return folder + SeparatorOf(kNativePathStyle) + std::u16string(name);
}

std::u16string ArchiveSlot::ArchivePath() const {
  return extension.empty() ? PathOf(ArchiveFileNameOf(prefix, key, kind)) : PathOf(prefix + key + extension);
}

std::u16string ArchiveSlot::LockPath() const { return PathOf(LockFileNameOf(prefix, key)); }

std::u16string ArchiveSlot::InUseMarkerPath(uint32_t process) const {
  return PathOf(InUseMarkerNameOf(prefix, key, process));
}

ArchiveState ArchiveStateOf(std::u16string_view path, ArchiveKind kind) {
  const std::u16string name = ApplyLongPathRule(path);
  const auto info = os::QueryFileInfo(name, false);
  if (!info) return ArchiveState::kMissing;
  if (info->kind != os::FileKind::kRegular || info->link || !info->owned_by_user || info->writable_by_others) {
    return ArchiveState::kBroken;
  }
  const auto start = os::ReadFileStart(name, kArchiveHeaderBytes);
  if (!start || !IsCompleteArchive(*start, info->size, kind)) return ArchiveState::kBroken;
  return ArchiveState::kUsable;
}

bool HasWrittenArchive(const ArchiveSlot& slot) {
  for (const auto& [name, file] : OwnFiles(slot)) {
    if (IsWrittenArchive(slot, name, file)) return true;
  }
  return false;
}

bool AdoptWrittenArchive(const ArchiveSlot& slot) {
  std::u16string adopted;
  for (const auto& [name, file] : OwnFiles(slot)) {
    if (!IsWrittenArchive(slot, name, file)) continue;
    const std::u16string path = ApplyLongPathRule(slot.PathOf(name));
    if (os::FlushFileData(path) && os::MoveFileOver(path, ApplyLongPathRule(slot.ArchivePath()))) {
      adopted = name;
      break;
    }
  }
  if (adopted.empty()) return false;
  os::Trace(u"class data sharing: archive written by an earlier start moved into place: ", os::Quoted(adopted));
  RemoveStaleFiles(slot);
  return true;
}

uint32_t RemoveStaleFiles(const ArchiveSlot& slot) {
  uint32_t removed = 0;
  for (const auto& [name, file] : OwnFiles(slot)) {
    const bool own_key = file.key == slot.key;
    if (own_key && (file.role == ArchiveFileRole::kArchive || file.role == ArchiveFileRole::kLock)) continue;
    if (own_key && file.role == ArchiveFileRole::kInUseMarker && !IsMarkerOfGoneProcess(file)) continue;
    if (file.role == ArchiveFileRole::kLock ? RemoveUnheldLock(slot, name) : Remove(slot, name)) ++removed;
  }
  return removed;
}

std::optional<uint32_t> EndedAbnormallyWithArchive(const ArchiveSlot& slot) {
  for (const auto& [name, file] : OwnFiles(slot)) {
    if (file.key == slot.key && IsMarkerOfGoneProcess(file)) return file.process;
  }
  return std::nullopt;
}

std::u16string MarkArchiveInUse(const ArchiveSlot& slot) {
  std::u16string marker = slot.InUseMarkerPath(os::CurrentProcessId());
  const std::u16string name = ApplyLongPathRule(marker);
  if (os::CreateNewFile(name)) return marker;
  // Left by an earlier process of this id, or by an earlier plan of this one.
  const auto info = os::QueryFileInfo(name, false);
  return info && info->kind == os::FileKind::kRegular && !info->link ? marker : std::u16string();
}

bool HasRoomForArchive(const ArchiveSlot& slot) {
  const std::optional<uint64_t> free = os::FreeDiskSpace(ApplyLongPathRule(slot.folder));
  return free && *free >= kRoomForArchive;
}

std::optional<std::u16string> ReserveTemporaryName(const ArchiveSlot& slot) {
  const uint32_t process = os::CurrentProcessId();
  for (uint32_t attempt = 0; attempt < kReserveAttempts; ++attempt) {
    const std::u16string path = slot.PathOf(TemporaryFileNameOf(slot.prefix, slot.key, process, attempt));
    if (os::CreateNewFile(ApplyLongPathRule(path))) return path;
    if (!os::QueryFileInfo(ApplyLongPathRule(path), false)) return std::nullopt;  // not a name clash
  }
  return std::nullopt;
}

}  // namespace zev
