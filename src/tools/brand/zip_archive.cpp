#include "tools/brand/zip_archive.h"

#include <algorithm>
#include <optional>

#include "util/zip_format.h"

namespace zev::brand {

namespace {

using namespace zip;

Failure NotAZip(const char16_t* why) { return Failure{std::u16string(u"not a jar (zip) file: ") + why}; }

// No file has offsets beyond this; below it, offsets and the differences between them are
// computed in 64 signed bits without overflow.
constexpr uint64_t kOffsetLimit = uint64_t{1} << 62;

bool SignatureAt(ByteView bytes, uint64_t at, uint32_t signature, size_t size) {
  return Fits(bytes.size(), at, size) && LoadU32(bytes, static_cast<size_t>(at)) == signature;
}

// The directory as the end records describe it: where it stands, its stored offset and its
// size, and how many entries it has.
struct Directory {
  uint64_t position = 0, stored = 0, size = 0, entries = 0;
};

Result<Directory> ReadZip64Directory(ByteView bytes, size_t end, ZipLayout& layout) {
  const size_t locator = end - kLocatorSize;
  // The zip64 end record stands right before its locator; its size field says how long.
  for (size_t at = locator >= kZip64RecordMinimum ? locator - kZip64RecordMinimum + 1 : 0; at-- > 0;) {
    if (LoadU32(bytes, at) != kZip64EndRecord || at + 12 + LoadU64(bytes, at + 4) != locator) continue;
    const Directory directory{
        .stored = LoadU64(bytes, at + 48), .size = LoadU64(bytes, at + 40), .entries = LoadU64(bytes, at + 32)};
    if (directory.size > at) return NotAZip(u"its zip64 central directory lies before the start");
    if (directory.stored >= kOffsetLimit || LoadU64(bytes, locator + 8) >= kOffsetLimit) {
      return NotAZip(u"its zip64 offsets lie beyond any file");
    }
    layout.zip64 = true;
    layout.offsets.push_back({at + 48, true});
    layout.offsets.push_back({locator + 8, true});
    Directory found = directory;
    found.position = at - directory.size;
    if (static_cast<int64_t>(found.position - found.stored) != static_cast<int64_t>(at - LoadU64(bytes, locator + 8))) {
      return NotAZip(u"its zip64 offsets disagree");
    }
    return found;
  }
  return NotAZip(u"its zip64 end record is missing");
}

Result<Directory> ReadDirectory(ByteView bytes, size_t end, ZipLayout& layout) {
  if (LoadU16(bytes, end + 4) != 0 || LoadU16(bytes, end + 6) != 0) return NotAZip(u"it spans several disks");
  if (end >= kLocatorSize && LoadU32(bytes, end - kLocatorSize) == kZip64Locator) {
    // The end record may still hold the directory's offset beside the zip64 record.
    if (LoadU32(bytes, end + 16) != kMarker32) layout.offsets.push_back({end + 16, false});
    return ReadZip64Directory(bytes, end, layout);
  }
  const Directory directory{
      .stored = LoadU32(bytes, end + 16), .size = LoadU32(bytes, end + 12), .entries = LoadU16(bytes, end + 10)};
  if (directory.stored == kMarker32 || directory.entries == kMarker16)
    return NotAZip(u"its zip64 end record is missing");
  if (directory.size > end) return NotAZip(u"its central directory lies before the start");
  layout.offsets.push_back({end + 16, false});
  Directory found = directory;
  found.position = end - directory.size;
  return found;
}

// Where an entry's local header offset is stored: in the entry, or in its zip64 extra
// field when the entry holds the marker (after the sizes that hold the marker too).
std::optional<ZipOffsetField> LocalOffsetField(ByteView bytes, size_t entry) {
  if (LoadU32(bytes, entry + 42) != kMarker32) return ZipOffsetField{entry + 42, false};
  const size_t name_length = LoadU16(bytes, entry + 28), extra_length = LoadU16(bytes, entry + 30);
  size_t skip = (LoadU32(bytes, entry + 24) == kMarker32 ? 8 : 0) + (LoadU32(bytes, entry + 20) == kMarker32 ? 8 : 0);
  for (size_t at = entry + kCentralHeaderSize + name_length;
       at + 4 <= entry + kCentralHeaderSize + name_length + extra_length;) {
    const size_t size = LoadU16(bytes, at + 2);
    if (LoadU16(bytes, at) == 0x0001 && skip + 8 <= size) return ZipOffsetField{at + 4 + skip, true};
    at += 4 + size;
  }
  return std::nullopt;
}

// Checks one central directory entry and its local header; returns the entry's length.
Result<size_t> CheckEntry(ByteView bytes, size_t entry, size_t directory_end, ZipLayout& layout) {
  if (!SignatureAt(bytes, entry, kCentralHeader, kCentralHeaderSize) || entry + kCentralHeaderSize > directory_end) {
    return NotAZip(u"a central directory entry is damaged");
  }
  const size_t name_length = LoadU16(bytes, entry + 28);
  const size_t length = kCentralHeaderSize + name_length + LoadU16(bytes, entry + 30) + LoadU16(bytes, entry + 32);
  const std::optional<ZipOffsetField> field =
      length <= directory_end - entry ? LocalOffsetField(bytes, entry) : std::nullopt;
  if (!field) return NotAZip(u"a central directory entry is damaged");
  const uint64_t stored = field->wide ? LoadU64(bytes, field->at) : LoadU32(bytes, field->at);
  if (stored >= kOffsetLimit) return NotAZip(u"an entry's local header offset lies beyond any file");
  const int64_t local = static_cast<int64_t>(stored) + layout.origin;
  if (local < 0 || !SignatureAt(bytes, static_cast<uint64_t>(local), kLocalHeader, kLocalHeaderSize) ||
      LoadU16(bytes, static_cast<size_t>(local) + 26) != name_length ||
      !Fits(bytes.size(), static_cast<uint64_t>(local) + kLocalHeaderSize, name_length) ||
      !std::equal(bytes.begin() + entry + kCentralHeaderSize, bytes.begin() + entry + kCentralHeaderSize + name_length,
                  bytes.begin() + local + kLocalHeaderSize)) {
    return NotAZip(u"an entry's local header is not where the central directory says");
  }
  layout.offsets.push_back(*field);
  return length;
}

}  // namespace

Result<ZipLayout> ReadZipLayout(ByteView bytes) {
  const std::optional<size_t> end = FindEndRecord(bytes);
  if (!end) return NotAZip(u"it has no end of central directory record");
  ZipLayout layout;
  Result<Directory> directory = ReadDirectory(bytes, *end, layout);
  if (!directory.Ok()) return directory.TakeFailure();
  layout.origin = static_cast<int64_t>(directory->position) - static_cast<int64_t>(directory->stored);
  layout.entries = directory->entries;
  size_t entry = static_cast<size_t>(directory->position);
  const size_t directory_end = entry + static_cast<size_t>(directory->size);
  for (uint64_t i = 0; i < directory->entries; ++i) {
    Result<size_t> length = CheckEntry(bytes, entry, directory_end, layout);
    if (!length.Ok()) return length.TakeFailure();
    entry += *length;
  }
  if (entry != directory_end) return NotAZip(u"its central directory has more or fewer entries than it says");
  return layout;
}

Result<Bytes> PlaceZip(ByteView bytes, const ZipLayout& layout, uint64_t position) {
  const int64_t delta = static_cast<int64_t>(position) + layout.origin;
  Bytes placed(bytes.begin(), bytes.end());
  for (const ZipOffsetField& field : layout.offsets) {
    const uint64_t moved =
        (field.wide ? LoadU64(placed, field.at) : LoadU32(placed, field.at)) + static_cast<uint64_t>(delta);
    if (field.wide) {
      StoreU64(placed, field.at, moved);
    } else if (moved >= kMarker32) {
      return Failure{u"the jar's offsets do not fit 32 bits once it follows the executable (the jar needs zip64)"};
    } else {
      StoreU32(placed, field.at, static_cast<uint32_t>(moved));
    }
  }
  return placed;
}

}  // namespace zev::brand
