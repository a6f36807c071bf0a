// Unpacking a downloaded runtime archive into a folder: the archive file read by the readers
// of util/ (zip, or gzip-compressed tar), every entry written below the folder and nowhere
// else. Links are made only on Linux; on Windows an archive with links is refused.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "util/archive_entries.h"

namespace zev {

struct UnpackResult {
  ArchiveVerdict verdict = ArchiveVerdict::kMalformed;
  bool disk_full = false;  // a write failed for want of room
  uint32_t entries = 0;
  uint64_t bytes = 0;
};

// The limits for an archive of `archive_size` bytes: ten times its size unpacked, and
// 100,000 entries.
ArchiveLimits UnpackLimitsFor(uint64_t archive_size);

// Unpacks the archive file into `folder` (which exists and is empty; no separator at its
// end), whichever of the two formats the file's first bytes say it is (anything else is
// kMalformed). `progress` is called with the bytes written so far, now and then; false from
// it stops the unpacking (kNotWritten).
UnpackResult UnpackArchive(std::u16string_view archive_path, std::u16string_view folder,
                           const std::function<bool(uint64_t)>& progress);

}  // namespace zev
