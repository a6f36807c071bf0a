// A zip archive (a jar) placed somewhere inside a larger file: found by its end record,
// checked entry by entry, and moved by rewriting every offset the format stores (the
// central directory entries' local header offsets, the end record's directory offset and,
// in zip64 archives, the zip64 end record and its locator).
#pragma once
#include <cstdint>
#include <vector>

#include "text/result.h"
#include "tools/brand/bytes.h"

namespace zev::brand {

// A stored offset: where it stands in the archive's bytes and whether it has 64 bits.
struct ZipOffsetField {
  size_t at = 0;
  bool wide = false;
};

struct ZipLayout {
  // Where the archive's stored offsets count from, in the coordinates of the bytes read:
  // a stored offset o names the byte at o + origin. 0 for a jar file as a tool writes it;
  // minus the overlay's start for a jar embedded with absolute offsets.
  int64_t origin = 0;
  uint64_t entries = 0;
  bool zip64 = false;
  std::vector<ZipOffsetField> offsets{};  // every stored offset of the archive
};

// Reads the archive that `bytes` hold as a whole (the end record within the last 64 KiB,
// nothing after its comment) and checks it: every central directory entry, and every
// local header it points to, lies inside `bytes` and carries its signature and the
// entry's name. Fails with a message when the bytes are no such archive.
Result<ZipLayout> ReadZipLayout(ByteView bytes);

// The archive's bytes with every stored offset moved so that they name the same bytes once
// the archive stands at `position` of a file that counts offsets from its own start. Fails
// when an offset no longer fits the field that stores it.
Result<Bytes> PlaceZip(ByteView bytes, const ZipLayout& layout, uint64_t position);

}  // namespace zev::brand
