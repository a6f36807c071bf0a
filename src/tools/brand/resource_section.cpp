#include "tools/brand/resource_section.h"

#include <algorithm>

namespace zev::brand {

namespace {

constexpr uint32_t kResourceCharacteristics = 0x40000040;  // initialized data, readable

uint64_t VirtualEnd(const PeSection& section) {
  return uint64_t{section.virtual_address} + std::max(section.virtual_size, section.raw_size);
}

// The section that ends highest in memory (an empty one at the same address as a larger one
// is not it): a new section goes after it.
const PeSection* LastSection(const PeImage& image) {
  const PeSection* last = nullptr;
  for (const PeSection& section : image.sections) {
    if (last == nullptr || VirtualEnd(section) > VirtualEnd(*last) ||
        (VirtualEnd(section) == VirtualEnd(*last) && section.virtual_address > last->virtual_address)) {
      last = &section;
    }
  }
  return last;
}

// The resources own the whole section (as a resource compiler writes it) and nothing
// follows its data in the file: it can be rewritten where it is.
bool CanRewriteInPlace(const PeImage& image, DataDirectory directory, size_t file_size) {
  const PeSection* last = LastSection(image);
  if (last == nullptr || directory.rva != last->virtual_address) return false;
  return AlignUp(directory.size, 8) >= last->virtual_size && size_t{last->raw_pointer} + last->raw_size == file_size &&
         last->raw_size != 0;
}

void AdjustInitializedData(Bytes& file, const PeImage& image, int64_t change) {
  const size_t at = image.SizeOfInitializedDataOffset();
  StoreU32(file, at, static_cast<uint32_t>(LoadU32(file, at) + change));
}

// Writes a section's data (padded to the file alignment) at its raw pointer, which is the
// end of the file, and its header fields.
void PlaceSectionData(Bytes& file, const PeImage& image, size_t header, uint32_t raw_pointer, ByteView data) {
  file.resize(raw_pointer);
  AppendBytes(file, data);
  PadTo(file, image.file_alignment);
  StoreU32(file, header + 8, static_cast<uint32_t>(data.size()));
  StoreU32(file, header + 16, static_cast<uint32_t>(file.size() - raw_pointer));
  StoreU32(file, header + 20, raw_pointer);
  const uint32_t virtual_address = LoadU32(file, header + 12);
  const uint64_t end = AlignUp(uint64_t{virtual_address} + data.size(), image.section_alignment);
  StoreU32(file, image.SizeOfImageOffset(), static_cast<uint32_t>(end));
}

Result<Bytes> RewriteLastSection(Bytes file, const PeImage& image, const std::vector<ResourceEntry>& entries) {
  const PeSection& last = *LastSection(image);
  const Bytes data = BuildResourceSection(entries, last.virtual_address);
  PlaceSectionData(file, image, last.header_offset, last.raw_pointer, data);
  AdjustInitializedData(file, image, static_cast<int64_t>(file.size() - last.raw_pointer) - last.raw_size);
  WriteDataDirectory(file, image, kResourceDirectory, {last.virtual_address, static_cast<uint32_t>(data.size())});
  return file;
}

Result<Bytes> AppendSection(Bytes file, const PeImage& image, const std::vector<ResourceEntry>& entries,
                            uint32_t characteristics) {
  const size_t header = image.section_table + image.sections.size() * kSectionHeaderSize;
  size_t first_data = image.size_of_headers;
  for (const PeSection& section : image.sections) {
    if (section.raw_size != 0) first_data = std::min<size_t>(first_data, section.raw_pointer);
  }
  if (header + kSectionHeaderSize > first_data) return Failure{u"the PE headers have no room for another section"};
  const PeSection* last = LastSection(image);
  // After every section, and never among the headers (sections that take no memory may
  // stand anywhere).
  const uint64_t rva64 =
      AlignUp(std::max<uint64_t>(last ? VirtualEnd(*last) : 0, image.size_of_headers), image.section_alignment);
  if (rva64 + AlignUp(BuildResourceSection(entries, 0).size(), image.section_alignment) > UINT32_MAX) {
    return Failure{u"the image has no room for another section below 4 GiB"};
  }
  const auto rva = static_cast<uint32_t>(rva64);
  const auto raw_pointer = static_cast<uint32_t>(AlignUp(file.size(), image.file_alignment));
  const Bytes data = BuildResourceSection(entries, rva);
  std::fill_n(file.begin() + static_cast<ptrdiff_t>(header), kSectionHeaderSize, 0);
  std::copy_n(".rsrc", 5, file.begin() + static_cast<ptrdiff_t>(header));
  StoreU32(file, header + 12, rva);
  StoreU32(file, header + 36, characteristics);
  PlaceSectionData(file, image, header, raw_pointer, data);
  StoreU16(file, image.SectionCountOffset(), static_cast<uint16_t>(image.sections.size() + 1));
  AdjustInitializedData(file, image, static_cast<int64_t>(file.size() - raw_pointer));
  WriteDataDirectory(file, image, kResourceDirectory, {rva, static_cast<uint32_t>(data.size())});
  return file;
}

}  // namespace

Result<Bytes> ReplaceResourceSection(Bytes file, const std::vector<ResourceEntry>& entries) {
  Result<PeImage> image = ReadPeImage(file);
  if (!image.Ok()) return image.TakeFailure();
  if (image->image_end != file.size() || image->symbols_end != 0) {
    return Failure{u"the PE image must end with its sections before its resources are rewritten"};
  }
  // The new section is found through its entry among the data directories: an optional
  // header that ends before that entry has nowhere to name it (writing it would overwrite
  // the section table that follows the header).
  if (image->directory_count <= kResourceDirectory) return Failure{u"the PE headers have no resource directory entry"};
  const DataDirectory directory = ReadDataDirectory(file, *image, kResourceDirectory);
  if (CanRewriteInPlace(*image, directory, file.size())) return RewriteLastSection(std::move(file), *image, entries);
  const PeSection* current = directory.rva ? SectionAt(*image, directory.rva) : nullptr;
  return AppendSection(std::move(file), *image, entries, current ? current->characteristics : kResourceCharacteristics);
}

}  // namespace zev::brand
