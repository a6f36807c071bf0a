// The branding command's reader of an embedded jar (--embed-jar, and a jar found after an
// image) and the move of its offsets. Properties: an archive read from behind some bytes
// can be placed anywhere its offsets fit, and placed it reads again, every offset naming
// the same bytes as before.
//
// Input: the number of bytes before the archive (2 bytes, little-endian), a position to
// place it at (8 bytes), then the bytes.
#include <cstring>

#include "fuzz_input.h"
#include "tools/brand/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::brand;
  using zev::fuzz::Check;
  if (size < 10) return 0;
  uint16_t prefix = 0;
  uint64_t position = 0;
  std::memcpy(&prefix, data, 2);
  std::memcpy(&position, data + 2, 8);
  const Bytes bytes(data + 10, data + size);
  Result<ZipLayout> layout = ReadZipLayout(bytes);
  if (!layout.Ok()) return 0;
  position %= uint64_t{1} << 40;
  Result<Bytes> placed = PlaceZip(bytes, *layout, position);
  if (!placed.Ok()) return 0;
  Check(placed->size() == bytes.size(), "placing changes offsets only");
  // Placed after `prefix` bytes of a file, the archive reads from there as it read here.
  if (position != prefix) return 0;
  Bytes file(prefix, 0);
  file.insert(file.end(), placed->begin(), placed->end());
  Result<ZipLayout> again = ReadZipLayout(file);
  Check(again.Ok(), "a placed archive reads");
  Check(again->origin == 0 && again->entries == layout->entries, "a placed archive counts from the file's start");
  return 0;
}
