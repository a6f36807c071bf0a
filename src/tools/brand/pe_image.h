// The layout of a PE file (a Windows executable, 32 or 64 bits) as far as the branding
// command needs it: headers, section table, data directories, the COFF symbol table that
// GNU linkers leave after the sections, and where the file's own data ends.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/result.h"
#include "tools/brand/bytes.h"

namespace zev::brand {

inline constexpr uint32_t kResourceDirectory = 2;
inline constexpr uint32_t kSecurityDirectory = 4;
inline constexpr size_t kSectionHeaderSize = 40;

struct PeSection {
  std::array<uint8_t, 8> name{};
  uint32_t virtual_size = 0;
  uint32_t virtual_address = 0;
  uint32_t raw_size = 0;
  uint32_t raw_pointer = 0;
  uint32_t characteristics = 0;
  size_t header_offset = 0;  // where this section's header stands in the file
};

struct DataDirectory {
  uint32_t rva = 0;
  uint32_t size = 0;
};

struct PeImage {
  bool is64 = false;
  size_t file_header = 0;      // the COFF file header, right after "PE\0\0"
  size_t optional_header = 0;  // the optional header that follows it
  uint32_t section_alignment = 0;
  uint32_t file_alignment = 0;
  uint32_t size_of_headers = 0;
  size_t section_table = 0;
  std::vector<PeSection> sections{};
  uint32_t directory_count = 0;
  size_t directories = 0;  // offset of the data directory array
  // The COFF symbol table and its string table, [symbols_begin, symbols_end); both 0 when
  // the file has none.
  size_t symbols_begin = 0;
  size_t symbols_end = 0;
  size_t sections_end = 0;  // the end of the headers and of every section's raw data
  size_t image_end = 0;     // the end of all the above: what follows is an overlay

  size_t ChecksumOffset() const { return optional_header + 64; }
  size_t SizeOfImageOffset() const { return optional_header + 56; }
  size_t SizeOfInitializedDataOffset() const { return optional_header + 8; }
  size_t SymbolPointerOffset() const { return file_header + 8; }
  size_t SymbolCountOffset() const { return file_header + 12; }
  size_t SectionCountOffset() const { return file_header + 2; }
};

// True when the bytes start like a PE file ("MZ" and a "PE\0\0" signature where the DOS
// header points); says nothing yet about the rest.
bool LooksLikePe(ByteView file);

// Reads the layout. Fails with a message when a header, a section or the symbol table does
// not lie inside the file, or the optional header is neither PE32 nor PE32+.
Result<PeImage> ReadPeImage(ByteView file);

DataDirectory ReadDataDirectory(ByteView file, const PeImage& image, uint32_t index);
void WriteDataDirectory(Bytes& file, const PeImage& image, uint32_t index, DataDirectory directory);

// The file offset of a relative virtual address that lies in a section's raw data, or
// nothing.
std::optional<size_t> RvaToOffset(const PeImage& image, uint32_t rva, uint32_t length = 0);

// The section whose virtual range holds `rva`, or nothing.
const PeSection* SectionAt(const PeImage& image, uint32_t rva);

// The image checksum of the PE format (16-bit one's-complement sum of the file without the
// checksum field, plus the file length), as the loader checks it for drivers and signing
// tools compare it.
uint32_t ComputePeChecksum(ByteView file, size_t checksum_offset);

// Recomputes and stores the checksum of a complete file.
void StorePeChecksum(Bytes& file, const PeImage& image);

}  // namespace zev::brand
