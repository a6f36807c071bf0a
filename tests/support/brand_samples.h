// Input files for the branding tests, written without any library: icon files with bitmap
// and PNG images, zip archives (plain and zip64), and an independent check of a zip
// archive's offsets inside a larger file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zev::test {

struct IconSample {
  uint32_t size = 32;       // width and height in pixels (256 is written as 0)
  uint16_t bit_count = 32;  // 32 (with alpha) or 8 (a palette) for bitmaps
  bool png = false;         // a PNG image instead of a bitmap
  bool zero_depth = false;  // leave the colour depth of the directory entry 0
};

// An .ico file with one image per sample, in order.
std::string EncodeIcon(const std::vector<IconSample>& images);

// The images the tests brand with: 16 pixels in 8 bits, 32 and 48 pixels in 32 bits, and a
// 256-pixel PNG image.
std::vector<IconSample> BrandTestIcon();

// A zip archive of stored (uncompressed) files; with `zip64` every entry's local header
// offset and the directory's offset go through the zip64 extra field and end records.
std::string EncodeZip(const std::vector<std::pair<std::string, std::string>>& files, bool zip64 = false);

// Reads the zip archive at the end of `file` the way an archiver does, with the offsets
// counted from where the archive starts: the central directory's position less the offset
// the end record stores for it (0 when the offsets count from the start of `file`, the
// first byte after the executable for a jar appended as it is). Every central directory
// entry must point at a local header with the same name. The entries' names and that
// start, or the first fault found.
struct ZipCheck {
  std::vector<std::string> names{};
  std::optional<std::string> fault{};
  uint64_t start = 0;
};
ZipCheck CheckZipOffsets(const std::string& file);

}  // namespace zev::test
