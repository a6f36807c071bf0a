// The names of one executable's archives in its cache folder, and the key that makes a
// changed runtime, class path or option use a new archive:
//
//   <prefix><key>.jsa                          an archive (.aot: an ahead-of-time cache)
//   <prefix><key>.<process>-<n>.tmp            one that a start has the VM write
//   <prefix><key>.<process>-<n>.tmp.config     the VM's training record (or class list) beside it
//   <prefix><key>.lock                         held by the assembler of the key's archive
//   <prefix><key>.<process>.inuse              a start of that process uses the archive
//
// The prefix is the executable's file name, '-', the hash of its full path and '-', so two
// executables sharing a cache folder (an empty Product Name or Code) never take or remove
// each other's files; only names of exactly this form count as the launcher's own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sharing/archive_header.h"

namespace zev {

std::u16string ArchivePrefix(std::u16string_view executable_path);

// One file that makes up the key: its path as the VM is given it, size and last write.
struct KeyedFile {
  std::u16string path{};
  uint64_t size = 0;
  int64_t modified = 0;
};

// Everything an archive depends on.
struct ArchiveKeyInputs {
  std::u16string form{};  // the option form, so a change of form starts afresh
  KeyedFile jvm_library{};
  std::vector<KeyedFile> class_path{};
  std::vector<std::u16string> archiving_options{};
};

// Sixteen hexadecimal digits.
std::u16string ArchiveKey(const ArchiveKeyInputs& inputs);

enum class ArchiveFileRole : uint8_t { kArchive, kTemporary, kTrainingRecord, kLock, kInUseMarker };

struct ArchiveFileName {
  std::u16string key{};
  ArchiveFileRole role = ArchiveFileRole::kArchive;
  uint32_t process = 0;  // the process of an in-use marker
};

// The key and role of a file name of this prefix; nothing for a name the launcher did not
// make.
std::optional<ArchiveFileName> ParseArchiveFileName(std::u16string_view name, std::u16string_view prefix);

// The archive's name, and the temporary name for process `process` and attempt `attempt`.
std::u16string ArchiveFileNameOf(std::u16string_view prefix, std::u16string_view key, ArchiveKind kind);
std::u16string TemporaryFileNameOf(std::u16string_view prefix, std::u16string_view key, uint32_t process,
                                   uint32_t attempt);
std::u16string LockFileNameOf(std::u16string_view prefix, std::u16string_view key);
std::u16string InUseMarkerNameOf(std::u16string_view prefix, std::u16string_view key, uint32_t process);

}  // namespace zev
