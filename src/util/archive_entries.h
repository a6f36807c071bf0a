// What the archive readers (zip_reader.h, tar_reader.h) hand to the code that unpacks an
// archive, the limits they keep, and the rules an entry's name and a link's target must
// pass before anything is written. The rules are the same on every platform: an archive
// that one launcher refuses, the other refuses too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

enum class ArchiveEntryKind : uint8_t { kFile, kDirectory, kLink };

struct ArchiveEntry {
  // The path below the unpacking folder, checked (CheckArchivePath): components joined by
  // '/', no "." or empty component, UTF-8.
  std::string path;
  ArchiveEntryKind kind = ArchiveEntryKind::kFile;
  bool executable = false;  // a file's owner execute bit; every other mode bit is dropped
  uint64_t size = 0;        // a file's bytes, as the archive declares them
  std::string link_target;  // a link's target, checked (CheckLinkTarget)
};

// How reading an archive ended.
enum class ArchiveVerdict : uint8_t {
  kComplete,
  kMalformed,    // not an archive of its kind, cut short, inconsistent
  kUnsupported,  // encrypted, a compression method other than stored or deflated, a device
  kUnsafeName,   // absolute, a drive or UNC prefix, "..", a reserved name, a colon, ...
  kUnsafeLink,   // a link, where links are not wanted, or one that leads outside
  kTooManyEntries,
  kTooLarge,    // more bytes than the limit allows, unpacked
  kCorrupt,     // the data does not match its checksum or its declared size
  kNotWritten,  // the receiver refused or could not write an entry
};

// A short English name of the verdict, for the launch trace and the tests.
std::u16string_view ArchiveVerdictName(ArchiveVerdict verdict);

struct ArchiveLimits {
  uint64_t max_bytes = 0;      // unpacked bytes of all files together
  uint32_t max_entries = 0;    // entries of any kind
  bool links_allowed = false;  // symbolic links (Linux runtimes have a few)
};

// Receives the entries in archive order. A directory or a link is complete with
// BeginEntry; a file's bytes follow through Data, then EndEntry. Returning false stops the
// reading with kNotWritten.
class ArchiveReceiver {
 public:
  virtual ~ArchiveReceiver() = default;
  virtual bool BeginEntry(const ArchiveEntry& entry) = 0;
  virtual bool Data(const char* bytes, size_t size) = 0;
  virtual bool EndEntry() = 0;
};

// An entry's name as stored (either separator, '/' or '\') checked and made the path
// below the unpacking folder; nothing when it must be refused: empty, absolute (a leading
// separator, which a UNC prefix has too), a drive or alternate-stream colon anywhere, a
// ".." component, a name Windows reserves (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, also
// with an extension), a component ending in '.' or ' ' (Windows drops them), a character
// Windows file names may not hold (control characters, <>"|?*), text that is not UTF-8,
// or a component longer than 255 bytes. "." and empty components are dropped; a name that
// names nothing but the folder itself gives the empty path.
std::optional<std::string> CheckArchivePath(std::string_view name);

// Whether a link at `link_path` (a checked path) may point at `target`: a relative target
// whose ".." components all come first and do not climb above the unpacking folder, and
// whose other components pass the name rules. Links are thus never followed upwards from
// anywhere but their own folder, so no chain of links leads out.
bool CheckLinkTarget(std::string_view link_path, std::string_view target);

// Keeps the limits and the link rule while a reader hands entries over: counts entries and
// bytes, refuses a path that passes through a link made earlier. Both readers use one.
class ArchiveEntryGate {
 public:
  explicit ArchiveEntryGate(const ArchiveLimits& limits) : limits_(limits) {}

  // The verdict for a new entry (kComplete: admit it); files' declared sizes count against
  // the byte limit here.
  ArchiveVerdict Admit(const ArchiveEntry& entry);
  // Counts unpacked bytes as they arrive; false once they pass the limit.
  bool AddBytes(uint64_t bytes);

 private:
  ArchiveLimits limits_;
  uint32_t entries_ = 0;
  uint64_t declared_ = 0;
  uint64_t unpacked_ = 0;
  std::vector<std::string> links_;
};

}  // namespace zev
