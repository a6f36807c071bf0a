#include "tools/brand/icon_file.h"

#include <gtest/gtest.h>

#include "support/brand_samples.h"
#include "support/test_support.h"
#include "tools/brand/brand_testing.h"

namespace zev::brand {
namespace {

using testing::ToBytes;
using test::U8;

TEST(IconFile, ReadsEveryImageWithItsSizeAndDepth) {
  const Result<std::vector<IconImage>> images = ReadIconFile(ToBytes(test::EncodeIcon(test::BrandTestIcon())));
  ASSERT_TRUE(images.Ok()) << U8(images.Error());
  ASSERT_EQ(images->size(), 4u);
  const uint8_t widths[] = {16, 32, 48, 0};
  const uint16_t depths[] = {8, 32, 32, 32};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*images)[i].width, widths[i]);
    EXPECT_EQ((*images)[i].height, widths[i]);
    EXPECT_EQ((*images)[i].bit_count, depths[i]);
    EXPECT_EQ((*images)[i].planes, 1);
  }
  EXPECT_EQ((*images)[3].data[1], 'P') << "the PNG image is kept as a PNG file";
  EXPECT_EQ(LoadU32((*images)[0].data, 0), 40u) << "a bitmap starts with its header";
}

TEST(IconFile, FillsAColourDepthTheDirectoryLeavesOpen) {
  const Result<std::vector<IconImage>> images = ReadIconFile(ToBytes(test::EncodeIcon(
      {{.size = 16, .bit_count = 8, .zero_depth = true}, {.size = 64, .png = true, .zero_depth = true}})));
  ASSERT_TRUE(images.Ok()) << U8(images.Error());
  EXPECT_EQ((*images)[0].bit_count, 8) << "from the bitmap header";
  EXPECT_EQ((*images)[1].bit_count, 32) << "RGBA from the PNG header";
  EXPECT_EQ((*images)[1].planes, 1);
}

TEST(IconFile, GroupNamesTheImagesByIdWithTheirDirectoryEntries) {
  const Result<std::vector<IconImage>> images = ReadIconFile(ToBytes(test::EncodeIcon(test::BrandTestIcon())));
  ASSERT_TRUE(images.Ok());
  const Bytes group = BuildIconGroup(*images, 7);
  ASSERT_EQ(group.size(), 6u + 4 * 14);
  EXPECT_EQ(IconIdsOfGroup(group), (std::vector<uint16_t>{7, 8, 9, 10}));
  EXPECT_EQ(group[6 + 14 * 2], 48) << "width of the third image";
  EXPECT_EQ(LoadU16(group, 6 + 14 * 0 + 6), 8) << "depth of the first";
  EXPECT_EQ(LoadU32(group, 6 + 14 * 3 + 8), (*images)[3].data.size()) << "size of the PNG image";
  EXPECT_TRUE(IconIdsOfGroup(Bytes{1, 2, 3}).empty());
}

TEST(IconFile, RefusesBrokenFiles) {
  const std::string good = test::EncodeIcon({{.size = 16}, {.size = 32}});
  auto with = [&](size_t at, const std::string& bytes) {
    std::string changed = good;
    return changed.replace(at, bytes.size(), bytes);
  };
  struct Case {
    std::string file;
    const char* reason = "";
  };
  const Case cases[] = {
      {.file = "", .reason = "not an icon file"},
      {.file = "GIF89a....", .reason = "not an icon file"},
      {.file = with(2, std::string("\x02\x00", 2)), .reason = "not an icon file"},  // a cursor file
      {.file = with(4, std::string("\x00\x00", 2)), .reason = "no image"},
      {.file = good.substr(0, 20), .reason = "directory is cut off"},
      {.file = good.substr(0, good.size() - 1), .reason = "image 2 lies outside the file"},
      {.file = with(6 + 8, std::string("\x00\x00\x00\x00", 4)), .reason = "image 1 lies outside the file"},
      {.file = with(6 + 16 + 12, std::string("\xF0\xFF\xFF\xFF", 4)), .reason = "image 2 lies outside the file"},
      {.file = with(6 + 32, std::string(40, 'x')), .reason = "image 1 is neither a bitmap nor a PNG image"},
      // Both entries name the second image's bytes: 65,535 such entries would copy the file
      // as often.
      {.file = with(6 + 12, good.substr(6 + 16 + 12, 4)).replace(6 + 8, 4, good.substr(6 + 16 + 8, 4)),
       .reason = "its images overlap"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<IconImage>> images = ReadIconFile(ToBytes(c.file));
    ASSERT_FALSE(images.Ok()) << c.reason;
    EXPECT_NE(U8(images.Error()).find(c.reason), std::string::npos) << U8(images.Error());
  }
}

}  // namespace
}  // namespace zev::brand
