#include "tools/brand/zip_archive.h"

#include <gtest/gtest.h>

#include "support/brand_samples.h"
#include "support/test_support.h"
#include "tools/brand/brand_testing.h"

namespace zev::brand {
namespace {

using testing::ToBytes;
using testing::ToText;
using test::U8;

const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"}, {"app/Main.class", "\xCA\xFE\xBA\xBE"}, {"app/", ""}};

TEST(ZipArchive, PlacedAfterOtherBytesEveryOffsetNamesTheSameBytes) {
  for (bool zip64 : {false, true}) {
    SCOPED_TRACE(zip64 ? "zip64" : "zip");
    const Bytes zip = ToBytes(test::EncodeZip(kFiles, zip64));
    const Result<ZipLayout> layout = ReadZipLayout(zip);
    ASSERT_TRUE(layout.Ok()) << U8(layout.Error());
    EXPECT_EQ(layout->origin, 0);
    EXPECT_EQ(layout->entries, 3u);
    EXPECT_EQ(layout->zip64, zip64);
    for (uint64_t position : {uint64_t{1}, uint64_t{4096}, uint64_t{1234567}}) {
      const Result<Bytes> placed = PlaceZip(zip, *layout, position);
      ASSERT_TRUE(placed.Ok()) << U8(placed.Error());
      const std::string file = std::string(position, '\x7F') + ToText(*placed);
      const test::ZipCheck check = test::CheckZipOffsets(file);
      EXPECT_EQ(check.fault, std::nullopt) << position;
      EXPECT_EQ(check.names, (std::vector<std::string>{"META-INF/MANIFEST.MF", "app/Main.class", "app/"}));
      // Read back from the embedded position, the archive counts from the file's start.
      const Result<ZipLayout> embedded = ReadZipLayout(*placed);
      ASSERT_TRUE(embedded.Ok());
      EXPECT_EQ(embedded->origin, -static_cast<int64_t>(position));
      const Result<Bytes> back = PlaceZip(*placed, *embedded, 0);
      ASSERT_TRUE(back.Ok());
      EXPECT_EQ(*back, zip) << "taken off again, the jar is the file it was";
    }
  }
}

TEST(ZipArchive, AJarAppendedWithoutMovingItsOffsetsIsReadAsWell) {
  const Bytes zip = ToBytes(test::EncodeZip(kFiles));
  Bytes file(100, 0);
  AppendBytes(file, zip);
  const Result<ZipLayout> layout = ReadZipLayout(Bytes(file.begin() + 100, file.end()));
  ASSERT_TRUE(layout.Ok()) << U8(layout.Error());
  EXPECT_EQ(layout->origin, 0);
  const Result<ZipLayout> whole = ReadZipLayout(file);
  ASSERT_TRUE(whole.Ok());
  EXPECT_EQ(whole->origin, 100) << "offsets that count from the jar's own start";
}

TEST(ZipArchive, OffsetsThatNoLongerFit32BitsAreRefused) {
  const Bytes zip = ToBytes(test::EncodeZip(kFiles));
  const Result<ZipLayout> layout = ReadZipLayout(zip);
  ASSERT_TRUE(layout.Ok());
  EXPECT_TRUE(PlaceZip(zip, *layout, 0xFFFFFFFFu - zip.size()).Ok()) << "the last offset that fits";
  EXPECT_FALSE(PlaceZip(zip, *layout, 0xFFFFFFF0u).Ok());
  const Bytes zip64 = ToBytes(test::EncodeZip(kFiles, true));
  const Result<ZipLayout> wide = ReadZipLayout(zip64);
  ASSERT_TRUE(wide.Ok());
  EXPECT_TRUE(PlaceZip(zip64, *wide, 0x1FFFFFF00ull).Ok()) << "zip64 offsets have room";
}

TEST(ZipArchive, AnEmptyArchiveIsAnArchive) {
  const Result<ZipLayout> layout = ReadZipLayout(ToBytes(test::EncodeZip({})));
  ASSERT_TRUE(layout.Ok()) << U8(layout.Error());
  EXPECT_EQ(layout->entries, 0u);
}

// One entry whose local header offset is kept in its zip64 extra field, as `offset`.
std::string ZipWithZip64Offset(uint64_t offset) {
  Bytes local, central, end;
  AppendU32(local, 0x04034B50);
  local.resize(26, 0);
  AppendU16(local, 1), AppendU16(local, 0), local.push_back('a');
  AppendU32(central, 0x02014B50);
  central.resize(28, 0);
  AppendU16(central, 1), AppendU16(central, 12);
  central.resize(42, 0);
  AppendU32(central, 0xFFFFFFFF), central.push_back('a');
  AppendU16(central, 1), AppendU16(central, 8);
  for (int i = 0; i < 8; ++i) central.push_back(static_cast<uint8_t>(offset >> (8 * i)));
  AppendU32(end, 0x06054B50);
  AppendU32(end, 0), AppendU16(end, 1), AppendU16(end, 1);
  AppendU32(end, static_cast<uint32_t>(central.size())), AppendU32(end, static_cast<uint32_t>(local.size()));
  AppendU16(end, 0);
  return ToText(local) + ToText(central) + ToText(end);
}

TEST(ZipArchive, RefusesWhatIsNoZipArchive) {
  const std::string good = test::EncodeZip(kFiles);
  const size_t directory = good.find("PK\x01\x02");
  const size_t end = good.find("PK\x05\x06");
  auto with = [&](size_t at, const std::string& bytes) {
    std::string changed = good;
    return changed.replace(at, bytes.size(), bytes);
  };
  struct Case {
    std::string bytes;
    const char* reason = "";
  };
  const Case cases[] = {
      {.bytes = "", .reason = "no end of central directory"},
      {.bytes = "just some text, long enough to hold an end record", .reason = "no end of central directory"},
      {.bytes = good + "trailing", .reason = "no end of central directory"},
      {.bytes = with(directory + 42, std::string("\x05\x00\x00\x00", 4)), .reason = "local header is not where"},
      {.bytes = with(directory, "PK\x07\x08"), .reason = "central directory entry is damaged"},
      {.bytes = with(end + 4, std::string("\x01\x00", 2)), .reason = "several disks"},
      {.bytes = with(end + 10, std::string("\x02\x00", 2)), .reason = "more or fewer entries"},
      {.bytes = with(end + 12, std::string("\xFF\xFF\x00\x00", 4)), .reason = "before the start"},
      {.bytes = good.substr(end), .reason = "before the start"},
      {.bytes = with(end + 16, std::string(1, static_cast<char>(good[end + 16] + 1))),
       .reason = "local header is not where"},
      // 16 bytes before the archive, and an entry whose zip64 offset, 2^63 - 8, overflowed
      // once added to them.
      {.bytes = std::string(16, 'J') + ZipWithZip64Offset((uint64_t{1} << 63) - 8), .reason = "beyond any file"},
  };
  for (const Case& c : cases) {
    const Result<ZipLayout> layout = ReadZipLayout(ToBytes(c.bytes));
    ASSERT_FALSE(layout.Ok()) << c.reason;
    EXPECT_NE(U8(layout.Error()).find(c.reason), std::string::npos) << U8(layout.Error());
  }
}

}  // namespace
}  // namespace zev::brand
