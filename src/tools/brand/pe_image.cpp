#include "tools/brand/pe_image.h"

#include <algorithm>

namespace zev::brand {

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kSymbolSize = 18;

Failure Damaged(const char16_t* what) { return Failure{std::u16string(u"damaged PE file: ") + what}; }

constexpr bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The format's rule: FileAlignment a power of two up to 64 KiB (512 at least, unless it is
// the SectionAlignment of an image aligned below the page size), SectionAlignment a power
// of two no smaller. Anything else would have the writer pad a section to any size.
bool ValidAlignments(uint32_t file_alignment, uint32_t section_alignment) {
  if (!IsPowerOfTwo(file_alignment) || !IsPowerOfTwo(section_alignment)) return false;
  if (file_alignment > 0x10000 || section_alignment < file_alignment) return false;
  return file_alignment >= 512 || file_alignment == section_alignment;
}

Status ReadOptionalHeader(ByteView file, PeImage& image, uint16_t optional_size) {
  const size_t opt = image.optional_header;
  if (optional_size < 2 || !Fits(file.size(), opt, optional_size)) return Damaged(u"optional header beyond the end");
  const uint16_t magic = LoadU16(file, opt);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return Damaged(u"unknown optional header");
  image.is64 = magic == kPe32PlusMagic;
  const size_t count_offset = image.is64 ? 108 : 92;
  if (optional_size < count_offset + 4) return Damaged(u"optional header too short");
  image.section_alignment = LoadU32(file, opt + 32);
  image.file_alignment = LoadU32(file, opt + 36);
  image.size_of_headers = LoadU32(file, opt + 60);
  image.directory_count = LoadU32(file, opt + count_offset);
  image.directories = opt + count_offset + 4;
  if (image.directory_count > (optional_size - count_offset - 4) / 8)
    return Damaged(u"data directories beyond the header");
  if (!ValidAlignments(image.file_alignment, image.section_alignment)) return Damaged(u"impossible alignment");
  if (image.size_of_headers > file.size()) return Damaged(u"headers beyond the end");
  return {};
}

// Sections that share addresses are no image a loader maps; the readers here would take one
// section's resources for another's, and a new section placed after the last one would land
// inside an earlier one.
Status CheckVirtualRanges(std::vector<PeSection> sections, const PeImage& image) {
  const auto end = [](const PeSection& section) {
    return uint64_t{section.virtual_address} + std::max(section.virtual_size, section.raw_size);
  };
  std::sort(sections.begin(), sections.end(), [&](const PeSection& a, const PeSection& b) {
    return a.virtual_address != b.virtual_address ? a.virtual_address < b.virtual_address : end(a) < end(b);
  });
  // The headers are loaded first, in the image's first pages.
  uint64_t free_from = AlignUp(image.size_of_headers, image.section_alignment);
  for (const PeSection& section : sections) {
    if (end(section) == section.virtual_address) continue;  // takes no memory
    if (section.virtual_address < free_from) return Damaged(u"sections overlap in memory");
    free_from = end(section);
  }
  return {};
}

// The headers hold the section table, and no two sections share bytes of the file: a
// section rewritten in place would otherwise change another's data, or cut it off.
Status CheckFileRanges(const PeImage& image) {
  if (image.size_of_headers < image.section_table + image.sections.size() * kSectionHeaderSize) {
    return Damaged(u"the headers are smaller than the section table");
  }
  std::vector<const PeSection*> stored;
  for (const PeSection& section : image.sections) {
    if (section.raw_size != 0) stored.push_back(&section);
  }
  std::sort(stored.begin(), stored.end(),
            [](const PeSection* a, const PeSection* b) { return a->raw_pointer < b->raw_pointer; });
  uint64_t free_from = image.size_of_headers;
  for (const PeSection* section : stored) {
    if (section->raw_pointer < free_from) return Damaged(u"sections overlap in the file");
    free_from = uint64_t{section->raw_pointer} + section->raw_size;
  }
  return {};
}

Status ReadSections(ByteView file, PeImage& image, uint16_t count) {
  if (!Fits(file.size(), image.section_table, uint64_t{count} * kSectionHeaderSize))
    return Damaged(u"section table beyond the end");
  image.sections_end = std::max<size_t>(image.size_of_headers, image.section_table + count * kSectionHeaderSize);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = image.section_table + i * kSectionHeaderSize;
    PeSection section;
    std::copy_n(file.begin() + static_cast<ptrdiff_t>(at), 8, section.name.begin());
    section.virtual_size = LoadU32(file, at + 8);
    section.virtual_address = LoadU32(file, at + 12);
    section.raw_size = LoadU32(file, at + 16);
    section.raw_pointer = LoadU32(file, at + 20);
    section.characteristics = LoadU32(file, at + 36);
    section.header_offset = at;
    if (section.raw_size != 0) {
      if (!Fits(file.size(), section.raw_pointer, section.raw_size))
        return Damaged(u"section data beyond the end (truncated file?)");
      image.sections_end = std::max<size_t>(image.sections_end, section.raw_pointer + section.raw_size);
    }
    image.sections.push_back(section);
  }
  if (Status file_ranges = CheckFileRanges(image); !file_ranges.Ok()) return file_ranges;
  return CheckVirtualRanges(image.sections, image);
}

// GNU linkers keep a COFF symbol table, followed by its string table, after the sections;
// the long names of the debugging sections ("/4") point into that string table.
Status ReadSymbolTable(ByteView file, PeImage& image) {
  const uint32_t pointer = LoadU32(file, image.SymbolPointerOffset());
  const uint32_t count = LoadU32(file, image.SymbolCountOffset());
  if (pointer == 0) return {};
  const uint64_t strings = pointer + uint64_t{count} * kSymbolSize;
  if (!Fits(file.size(), pointer, strings - pointer + 4)) return Damaged(u"symbol table beyond the end");
  const uint32_t string_size = LoadU32(file, static_cast<size_t>(strings));
  if (string_size < 4 || !Fits(file.size(), strings, string_size))
    return Damaged(u"symbol string table beyond the end");
  if (pointer < image.sections_end) return Damaged(u"symbol table inside the sections");
  image.symbols_begin = pointer;
  image.symbols_end = static_cast<size_t>(strings + string_size);
  return {};
}

}  // namespace

bool LooksLikePe(ByteView file) {
  if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') return false;
  const uint32_t nt = LoadU32(file, 0x3C);
  return Fits(file.size(), nt, 24) && LoadU32(file, nt) == 0x00004550;  // "PE\0\0"
}

Result<PeImage> ReadPeImage(ByteView file) {
  if (!LooksLikePe(file)) return Failure{u"not a PE file"};
  PeImage image;
  image.file_header = LoadU32(file, 0x3C) + 4;
  const uint16_t section_count = LoadU16(file, image.file_header + 2);
  const uint16_t optional_size = LoadU16(file, image.file_header + 16);
  image.optional_header = image.file_header + 20;
  image.section_table = image.optional_header + optional_size;
  if (Status header = ReadOptionalHeader(file, image, optional_size); !header.Ok()) return header.TakeFailure();
  if (Status sections = ReadSections(file, image, section_count); !sections.Ok()) return sections.TakeFailure();
  if (Status symbols = ReadSymbolTable(file, image); !symbols.Ok()) return symbols.TakeFailure();
  image.image_end = std::max(image.sections_end, image.symbols_end);
  return image;
}

DataDirectory ReadDataDirectory(ByteView file, const PeImage& image, uint32_t index) {
  if (index >= image.directory_count) return {};
  const size_t at = image.directories + index * 8;
  return {LoadU32(file, at), LoadU32(file, at + 4)};
}

void WriteDataDirectory(Bytes& file, const PeImage& image, uint32_t index, DataDirectory directory) {
  const size_t at = image.directories + index * 8;
  StoreU32(file, at, directory.rva);
  StoreU32(file, at + 4, directory.size);
}

const PeSection* SectionAt(const PeImage& image, uint32_t rva) {
  for (const PeSection& section : image.sections) {
    const uint32_t span = std::max(section.virtual_size, section.raw_size);
    if (rva >= section.virtual_address && rva - section.virtual_address < span) return &section;
  }
  return nullptr;
}

std::optional<size_t> RvaToOffset(const PeImage& image, uint32_t rva, uint32_t length) {
  const PeSection* section = SectionAt(image, rva);
  if (section == nullptr) return std::nullopt;
  const uint32_t inside = rva - section->virtual_address;
  if (!Fits(section->raw_size, inside, length)) return std::nullopt;
  return size_t{section->raw_pointer} + inside;
}

uint32_t ComputePeChecksum(ByteView file, size_t checksum_offset) {
  uint64_t sum = 0;
  for (size_t at = 0; at < file.size(); at += 2) {
    if (at == checksum_offset || at == checksum_offset + 2) continue;
    const uint32_t word = at + 1 < file.size() ? LoadU16(file, at) : file[at];
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + file.size());
}

void StorePeChecksum(Bytes& file, const PeImage& image) {
  StoreU32(file, image.ChecksumOffset(), ComputePeChecksum(file, image.ChecksumOffset()));
}

}  // namespace zev::brand
