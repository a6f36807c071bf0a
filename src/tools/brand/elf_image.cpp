#include "tools/brand/elf_image.h"

#include <algorithm>

namespace zev::brand {

namespace {

constexpr uint32_t kNoBits = 8;  // SHT_NOBITS: a section without file data (.bss)

// The field offsets that differ between 32-bit and 64-bit files.
struct ElfFormat {
  bool wide;
  size_t header_size, ph_offset, sh_offset, ph_entry_size;
  size_t segment_offset, segment_size, section_offset, section_size;
};
constexpr ElfFormat kElf32{false, 52, 28, 32, 42, 4, 16, 16, 20};
constexpr ElfFormat kElf64{true, 64, 32, 40, 54, 8, 32, 24, 32};

uint64_t Word(ByteView file, size_t at, bool wide) { return wide ? LoadU64(file, at) : LoadU32(file, at); }

// The end of a table (entry size and count stored after its offset) and of the data that
// each entry names with an offset and a size; false when anything lies outside the file.
bool ExtendOver(ByteView file, const ElfFormat& format, uint64_t table, size_t entry_size, size_t count,
                size_t offset_field, size_t size_field, bool sections, size_t& end) {
  if (count == 0) return true;
  // An entry too short for the fields read from it would have them read from the next
  // entry, or past the table's end.
  const size_t word = format.wide ? 8 : 4;
  if (entry_size < std::max(offset_field, size_field) + word || (sections && entry_size < 8)) return false;
  if (!Fits(file.size(), table, uint64_t{entry_size} * count)) return false;
  end = std::max<size_t>(end, static_cast<size_t>(table + entry_size * count));
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = static_cast<size_t>(table) + i * entry_size;
    if (sections && LoadU32(file, entry + 4) == kNoBits) continue;
    const uint64_t offset = Word(file, entry + offset_field, format.wide),
                   size = Word(file, entry + size_field, format.wide);
    if (!Fits(file.size(), offset, size)) return false;
    end = std::max<size_t>(end, static_cast<size_t>(offset + size));
  }
  return true;
}

}  // namespace

bool LooksLikeElf(ByteView file) {
  return file.size() >= 16 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F';
}

Result<size_t> ElfImageEnd(ByteView file) {
  if (!LooksLikeElf(file) || (file[4] != 1 && file[4] != 2) || file[5] != 1)
    return Failure{u"not a little-endian ELF file"};
  const ElfFormat& format = file[4] == 2 ? kElf64 : kElf32;
  if (file.size() < format.header_size) return Failure{u"damaged ELF file: its header is cut off"};
  const size_t ph = format.ph_entry_size;  // e_phentsize, e_phnum, e_shentsize, e_shnum follow one another
  size_t end = format.header_size;
  const bool inside = ExtendOver(file, format, Word(file, format.ph_offset, format.wide), LoadU16(file, ph),
                                 LoadU16(file, ph + 2), format.segment_offset, format.segment_size, false, end) &&
                      ExtendOver(file, format, Word(file, format.sh_offset, format.wide), LoadU16(file, ph + 4),
                                 LoadU16(file, ph + 6), format.section_offset, format.section_size, true, end);
  if (!inside) return Failure{u"damaged ELF file: a table or its data lies outside the file"};
  return end;
}

}  // namespace zev::brand
