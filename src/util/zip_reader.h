// Unpacking a zip archive (a runtime as vendors ship it for Windows) as a stream of
// entries: found by its end record, read through its central directory in order, each
// entry's data inflated piece by piece and checked against its CRC-32 and size. Stored
// and deflated entries are read, zip64 sizes and offsets too; encrypted entries and other
// methods are refused. The archive is read from wherever `RandomAccessBytes` keeps it,
// never whole.
#pragma once
#include <cstddef>
#include <cstdint>

#include "util/archive_entries.h"

namespace zev {

// Bytes that can be read at any offset: a file, or memory in tests and fuzzing.
class RandomAccessBytes {
 public:
  virtual ~RandomAccessBytes() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false when they cannot all be read.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
};

// Reads the archive entry by entry into `receiver`, keeping `limits`. Entries whose names
// end with a separator are folders; an entry made on a Unix system whose mode says link
// is a link, its data the target. kComplete when every entry was handed over.
ArchiveVerdict ReadZipArchive(RandomAccessBytes& archive, const ArchiveLimits& limits, ArchiveReceiver& receiver);

// Whether bytes at the start of a file look like a zip archive (a local header).
bool LooksLikeZip(const uint8_t* start, size_t size);

}  // namespace zev
