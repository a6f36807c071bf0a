// The branding command's PE reader and its resource section writer, which edits a PE file
// the command is given. Properties: what the reader accepts has its headers, sections and
// symbol table inside the file; an accepted image that ends with its sections takes a new
// resource section without growing by more than the section and its alignment.
//
// Input: a PE file.
#include "fuzz_input.h"
#include "tools/brand/pe_image.h"
#include "tools/brand/resource_section.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::brand;
  using zev::fuzz::Check;
  const Bytes file(data, data + size);
  Result<PeImage> image = ReadPeImage(file);
  if (!image.Ok()) return 0;
  Check(image->size_of_headers <= file.size(), "the headers lie inside the file");
  Check(image->sections_end <= file.size() && image->image_end <= file.size(), "the image lies inside the file");
  for (const PeSection& section : image->sections) {
    if (section.raw_size != 0)
      Check(Fits(file.size(), section.raw_pointer, section.raw_size), "a section's data lies inside the file");
  }
  if (image->image_end != file.size() || image->symbols_end != 0) return 0;
  const std::vector<ResourceEntry> entries = {{.key = {{.id = 16}, {.id = 1}, 0}, .data = Bytes(100, 7)}};
  Result<Bytes> replaced = ReplaceResourceSection(file, entries);
  if (!replaced.Ok()) return 0;
  // The new section's data (under 1 KiB here), padded to at most 64 KiB, after the file.
  Check(replaced->size() <= AlignUp(file.size(), 1 << 16) + (2 << 16), "a new resource section costs its size");
  Check(ReadPeImage(*replaced).Ok(), "the written image reads back");
  return 0;
}
