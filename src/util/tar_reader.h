// Unpacking a gzip-compressed tar archive (a runtime as vendors ship it for Linux) as a
// stream of entries, read once from start to end: POSIX ustar and pax headers (path,
// linkpath, size), GNU long names and links, files, folders and symbolic links. Hard
// links, devices, FIFOs and sparse files are refused. Nothing but a buffer of input and one
// of output is ever held.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "util/archive_entries.h"

namespace zev {

// Bytes read once, in order: a file, or memory in tests and fuzzing.
class SequentialBytes {
 public:
  virtual ~SequentialBytes() = default;
  // Up to `size` bytes; 0 at the end, nothing when reading fails.
  virtual std::optional<size_t> Read(void* buffer, size_t size) = 0;
};

// Reads the archive entry by entry into `receiver`, keeping `limits`. kComplete when the
// archive's end blocks were reached with every entry handed over.
ArchiveVerdict ReadTarGzArchive(SequentialBytes& archive, const ArchiveLimits& limits, ArchiveReceiver& receiver);

// Whether bytes at the start of a file look like gzip data.
bool LooksLikeGzip(const uint8_t* start, size_t size);

}  // namespace zev
