// The extent of an ELF executable (the Linux launcher): where its own data ends, so that a
// jar appended after it can be found and replaced.
#pragma once
#include <cstddef>

#include "text/result.h"
#include "tools/brand/bytes.h"

namespace zev::brand {

bool LooksLikeElf(ByteView file);

// The end of the headers, of every segment's and section's file data and of the section
// header table. Fails when the file is no little-endian ELF file or a table lies outside it.
Result<size_t> ElfImageEnd(ByteView file);

}  // namespace zev::brand
