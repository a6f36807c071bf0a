// The files of one archive key in the cache folder: whether the archive is there and
// usable, taking over one that an earlier start had the VM write under a temporary name,
// removing what older keys and failed writes left, reserving a temporary name.
//
// Several starts of one application may do this at the same time. A temporary name is
// reserved by creating the file exclusively, an archive gets its name by a move that
// replaces in one step, and a file that another start is still writing has no valid
// header yet (the VM writes the header last), so no start takes it. An archive assembled
// by a process of its own has its key's lock file held while that process runs.
//
// A start that uses an archive leaves an in-use marker with its process id until it ends
// normally. A damaged archive whose header is intact can crash the VM at every start; the
// marker of a process that is gone shows the start after such a crash (or after a kill)
// that the archive must go.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sharing/archive_header.h"

namespace zev {

struct ArchiveSlot {
  std::u16string folder{};  // the cache folder, without a separator at its end
  std::u16string prefix{};  // ArchivePrefix of the executable
  std::u16string key{};
  ArchiveKind kind = ArchiveKind::kDynamic;
  std::u16string extension{};  // of the archive's name; empty: the kind's (.jsa, .aot)

  std::u16string PathOf(std::u16string_view name) const;
  std::u16string ArchivePath() const;
  std::u16string LockPath() const;
  std::u16string InUseMarkerPath(uint32_t process) const;
};

enum class ArchiveState : uint8_t {
  kMissing,
  kUsable,  // complete, the user's own and writable by nobody else
  kBroken,  // anything else: garbage, cut short, a link, someone else's
};

ArchiveState ArchiveStateOf(std::u16string_view path, ArchiveKind kind);

// Moves a complete temporary archive of the slot's key into place, after its data has
// reached the disk; the key's other temporary files are removed then. True when an
// archive was moved.
bool AdoptWrittenArchive(const ArchiveSlot& slot);

// Whether a complete temporary archive of the slot's key waits to be moved into place.
bool HasWrittenArchive(const ArchiveSlot& slot);

// Removes the launcher's files of this executable other than the slot's archive: every
// other key's archive, temporary file, training record, in-use marker and lock file (one
// that an assembler holds stays), and the slot's own temporary files and training records
// (left by writes that failed or never finished) and the markers of processes that are
// gone. The slot's lock file stays: its holder removes it. Files in use (Windows) stay.
// Returns how many were removed.
uint32_t RemoveStaleFiles(const ArchiveSlot& slot);

// The process id of a start that used the slot's archive and is gone without removing its
// marker (it crashed, or was killed); nothing when there is none. This process's own id
// does not count: a marker of it is this start's (the id of an earlier process reused
// lets one crash go unseen; the next leaves another marker).
std::optional<uint32_t> EndedAbnormallyWithArchive(const ArchiveSlot& slot);

// Marks the slot's archive in use by this process; the marker's path, empty when it
// cannot be made (the start goes on: only a crash would go unseen).
std::u16string MarkArchiveInUse(const ArchiveSlot& slot);

// Whether the cache's volume has room for an archive to be written. A VM whose archive
// write fails at exit ends with exit code 1 instead of the program's own.
bool HasRoomForArchive(const ArchiveSlot& slot);

// A temporary name of the slot's key for this process, created empty (so that the folder
// is known to be writable); nothing when no file can be created there.
std::optional<std::u16string> ReserveTemporaryName(const ArchiveSlot& slot);

}  // namespace zev
