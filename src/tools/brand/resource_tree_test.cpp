#include "tools/brand/resource_tree.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tools/brand/brand_testing.h"
#include "tools/brand/resource_section.h"

namespace zev::brand {
namespace {

using namespace testing;
using test::U8;

std::vector<ResourceEntry> Read(const Bytes& file) {
  const Result<PeImage> image = ReadPeImage(file);
  EXPECT_TRUE(image.Ok()) << U8(image.Error());
  if (!image.Ok()) return {};
  Result<std::vector<ResourceEntry>> entries = ReadResources(file, *image);
  EXPECT_TRUE(entries.Ok()) << U8(entries.Error());
  return entries.Ok() ? *entries : std::vector<ResourceEntry>{};
}

// The same entries, whatever the order they were listed in.
bool SameEntries(const std::vector<ResourceEntry>& read, std::vector<ResourceEntry> b) {
  const std::vector<ResourceEntry>& a = read;
  std::sort(b.begin(), b.end(), [](const ResourceEntry& x, const ResourceEntry& y) { return x.key < y.key; });
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].data != b[i].data || a[i].code_page != b[i].code_page) return false;
  }
  return true;
}

TEST(ResourceTree, ReadsBackEveryEntryInDirectoryOrder) {
  std::vector<ResourceEntry> entries = LauncherResources();
  entries.push_back({.key = {ResourceName{.text = u"PNG"}, ResourceName{.text = u"LOGO"}, 0},
                     .code_page = 1252,
                     .data = ToBytes("png")});
  entries.push_back({.key = {ResourceName{.text = u"PNG"}, Id(3), 0}, .data = ToBytes(std::string(1000, 'z'))});
  entries.push_back(Entry(kTypeString, 14, 1053, ""));
  const std::vector<ResourceEntry> read = Read(SamplePe({.resources = entries}));
  EXPECT_TRUE(SameEntries(read, entries));
  ASSERT_FALSE(read.empty());
  EXPECT_TRUE(read.front().key.type.IsNamed()) << "named types come before numbered ones";
}

TEST(ResourceTree, DataStartsOnEightByteBoundaries) {
  std::vector<ResourceEntry> entries = {Entry(10, 1, 0, "a"), Entry(10, 2, 0, "bcd"), Entry(10, 3, 0, "efghijklm")};
  const Bytes section = BuildResourceSection(entries, 0x3000);
  // The root (one type), the type's directory (three names), three name directories (one
  // language each), then the data entries.
  const size_t data_entries = 24 + 40 + 3 * 24;
  for (int i = 0; i < 3; ++i) {
    const uint32_t rva = LoadU32(section, data_entries + i * 16);
    EXPECT_EQ(rva % 8, 0u);
    EXPECT_EQ(LoadU32(section, data_entries + i * 16 + 4), entries[i].data.size());
    EXPECT_EQ(section[rva - 0x3000], entries[i].data[0]);
  }
}

TEST(ResourceTree, RefusesADamagedDirectory) {
  const Bytes good = SamplePe();
  const Result<PeImage> image = ReadPeImage(good);
  ASSERT_TRUE(image.Ok());
  const size_t root = image->sections[1].raw_pointer;
  struct Case {
    size_t at = 0;
    uint32_t value = 0;
    bool half = false;  // a 16-bit field
  };
  const Case cases[] = {
      {.at = root + 14, .value = 0x7FFF, .half = true},  // more entries than the section holds
      {.at = root + 16 + 4, .value = 0x80FFFFF0u},       // a subdirectory beyond the section
      {.at = root + 16 + 4, .value = 0x00000010},        // a data entry where a directory belongs
  };
  for (const Case& c : cases) {
    Bytes file = good;
    if (c.half) {
      StoreU16(file, c.at, static_cast<uint16_t>(c.value));
    } else {
      StoreU32(file, c.at, c.value);
    }
    EXPECT_FALSE(ReadResources(file, *image).Ok()) << c.at;
  }
}

TEST(ResourceSection, NotTheLastSectionAResourceSectionIsAddedAndThenRewrittenInPlace) {
  for (bool pe32 : {false, true}) {
    SCOPED_TRACE(pe32 ? "PE32" : "PE32+");
    const Bytes original = SamplePe({.pe32 = pe32});
    std::vector<ResourceEntry> entries = Read(original);
    entries.push_back(Entry(kTypeIcon, 1, 0, std::string(5000, 'i')));
    const Result<Bytes> once = ReplaceResourceSection(original, entries);
    ASSERT_TRUE(once.Ok()) << U8(once.Error());
    const Result<PeImage> image = ReadPeImage(*once);
    ASSERT_TRUE(image.Ok());
    ASSERT_EQ(image->sections.size(), 4u);
    const PeSection& added = image->sections[3];
    EXPECT_EQ(added.virtual_address % 0x1000, 0u);
    EXPECT_GE(added.virtual_address, image->sections[2].virtual_address + 0x1000);
    EXPECT_EQ(added.raw_pointer % 0x200, 0u);
    EXPECT_EQ(LoadU32(*once, image->SizeOfImageOffset()), AlignUp(added.virtual_address + added.virtual_size, 0x1000));
    EXPECT_EQ(ReadDataDirectory(*once, *image, kResourceDirectory).rva, added.virtual_address);
    EXPECT_TRUE(std::equal(once->begin() + 0x400, once->begin() + static_cast<ptrdiff_t>(original.size()),
                           original.begin() + 0x400))
        << "every section that was there keeps its bytes";
    EXPECT_TRUE(SameEntries(Read(*once), entries));

    entries.pop_back();
    const Result<Bytes> twice = ReplaceResourceSection(*once, entries);
    ASSERT_TRUE(twice.Ok()) << U8(twice.Error());
    const Result<PeImage> again = ReadPeImage(*twice);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again->sections.size(), 4u) << "the last section is the resources' own now";
    EXPECT_LT(twice->size(), once->size());
    EXPECT_EQ(again->sections[3].virtual_address, added.virtual_address);
    EXPECT_TRUE(SameEntries(Read(*twice), entries));
  }
}

TEST(ResourceSection, ResourcesThatFillTheLastSectionAreRewrittenWhereTheyAre) {
  const Bytes original = SamplePe({.section_after_resources = false});
  std::vector<ResourceEntry> entries = Read(original);
  entries.push_back(Entry(kTypeIcon, 1, 0, std::string(9000, 'i')));
  const Result<Bytes> changed = ReplaceResourceSection(original, entries);
  ASSERT_TRUE(changed.Ok()) << U8(changed.Error());
  const Result<PeImage> image = ReadPeImage(*changed);
  ASSERT_TRUE(image.Ok());
  ASSERT_EQ(image->sections.size(), 2u);
  EXPECT_EQ(image->sections[1].virtual_address, 0x2000u);
  EXPECT_EQ(LoadU32(*changed, image->SizeOfImageOffset()), AlignUp(0x2000 + image->sections[1].virtual_size, 0x1000));
  EXPECT_TRUE(SameEntries(Read(*changed), entries));
}

TEST(ResourceSection, RefusesHeadersWithoutRoomAndImagesWithTrailingData) {
  Bytes full = SamplePe({.size_of_headers = 0x200});
  const Result<PeImage> image = ReadPeImage(full);
  ASSERT_TRUE(image.Ok());
  // Three section headers end at 0x80 + 24 + 240 + 120 = 0x1F0: no room for a fourth.
  EXPECT_FALSE(ReplaceResourceSection(full, Read(full)).Ok());
  EXPECT_FALSE(ReplaceResourceSection(SamplePe({.symbols = true}), LauncherResources()).Ok());
}

}  // namespace
}  // namespace zev::brand
