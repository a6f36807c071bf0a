// The branding command's reader of a PE file's resource directory. Properties: it returns
// every resource once (no two with the same type, name and language), and what it reads
// is what a resource section built from it reads back as (in the format's order).
//
// Input: the bytes of a resource section loaded at 0x2000, placed in a PE file of the
// branding tests' layout.
#include <algorithm>

#include "fuzz_input.h"
#include "tools/brand/brand_testing.h"
#include "tools/brand/pe_image.h"
#include "tools/brand/resource_tree.h"

namespace {

using namespace zev;
using namespace zev::brand;

// A sample PE file whose resource section holds exactly the given bytes.
Bytes WithResourceSection(const uint8_t* data, size_t size) {
  Bytes file = testing::SamplePe({.resources = {}, .section_after_resources = false});
  Result<PeImage> image = ReadPeImage(file);
  const PeSection& resources = image->sections[1];
  file.resize(resources.raw_pointer);
  file.insert(file.end(), data, data + size);
  StoreU32(file, resources.header_offset + 8, static_cast<uint32_t>(size));
  StoreU32(file, resources.header_offset + 16, static_cast<uint32_t>(size));
  StoreU32(file, image->directories + 8 * kResourceDirectory + 4, static_cast<uint32_t>(size));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zev::fuzz::Check;
  if (size > (1u << 20)) return 0;
  const Bytes file = WithResourceSection(data, size);
  Result<PeImage> image = ReadPeImage(file);
  if (!image.Ok()) return 0;
  Result<std::vector<ResourceEntry>> entries = ReadResources(file, *image);
  if (!entries.Ok()) return 0;
  std::vector<ResourceKey> keys;
  for (const ResourceEntry& entry : *entries) keys.push_back(entry.key);
  std::sort(keys.begin(), keys.end());
  Check(std::adjacent_find(keys.begin(), keys.end()) == keys.end(), "every resource once");
  const Bytes rebuilt = BuildResourceSection(*entries, 0x2000);
  const Bytes copy = WithResourceSection(rebuilt.data(), rebuilt.size());
  Result<PeImage> copy_image = ReadPeImage(copy);
  Check(copy_image.Ok(), "a rebuilt section reads");
  Result<std::vector<ResourceEntry>> again = ReadResources(copy, *copy_image);
  Check(again.Ok() && again->size() == entries->size(), "a rebuilt section holds the same resources");
  const auto by_key = [](const ResourceEntry& a, const ResourceEntry& b) { return a.key < b.key; };
  std::sort(entries->begin(), entries->end(), by_key);
  std::sort(again->begin(), again->end(), by_key);
  for (size_t i = 0; i < entries->size(); ++i) {
    Check((*again)[i].key == (*entries)[i].key && (*again)[i].data == (*entries)[i].data, "each resource as it was");
  }
  return 0;
}
