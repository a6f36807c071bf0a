#include "tools/brand/version_info.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tools/brand/brand_testing.h"

namespace zev::brand {
namespace {

using namespace testing;
using test::U8;

TEST(VersionNumbers, OneToFourPartsOfSixteenBits) {
  struct Case {
    const char16_t* text;
    std::optional<VersionNumber> number;
  };
  const Case cases[] = {
      {u"1.2.3.4", VersionNumber{1, 2, 3, 4}},
      {u"2", VersionNumber{2, 0, 0, 0}},
      {u"0.65535", VersionNumber{0, 65535, 0, 0}},
      {u"007.1", VersionNumber{7, 1, 0, 0}},
      {u"", std::nullopt},
      {u"1.", std::nullopt},
      {u".1", std::nullopt},
      {u"1.2.3.4.5", std::nullopt},
      {u"65536", std::nullopt},
      {u"1.2a", std::nullopt},
      {u" 1.2", std::nullopt},
      {u"1,2", std::nullopt},
      {u"000001", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseVersionNumber(c.text), c.number) << U8(c.text);
}

// The layout a resource compiler writes, worked out by hand: each block's length, the
// text lengths in characters with their final 0, every part aligned to four bytes.
TEST(VersionInfo, WritesTheBlockLayoutOfTheFormat) {
  VersionNode root{.key = u"VS_VERSION_INFO", .value = Bytes(52, 0)};
  StoreU32(root.value, 0, 0xFEEF04BD);
  root.children = {
      VersionNode{.key = u"StringFileInfo",
                  .is_text = true,
                  .children = {VersionNode{.key = u"040904b0", .is_text = true, .children = {TextNode(u"A", u"xy")}}}}};
  const Result<Bytes> data = WriteVersionInfo(root);
  ASSERT_TRUE(data.Ok());
  // The root: 6 + 32 (key) + 2 (padding) + 52 (fixed part) = 92 bytes before its child.
  EXPECT_EQ(LoadU16(*data, 0), data->size());
  EXPECT_EQ(LoadU16(*data, 2), 52);
  EXPECT_EQ(LoadU16(*data, 4), 0);
  EXPECT_EQ(LoadU32(*data, 40), 0xFEEF04BDu) << "the fixed part starts at the first 4-byte boundary after the key";
  const size_t strings = 92;
  EXPECT_EQ(LoadU16(*data, strings), data->size() - strings);
  EXPECT_EQ(LoadU16(*data, strings + 2), 0);
  EXPECT_EQ(LoadU16(*data, strings + 4), 1);
  const size_t table = strings + 6 + 30;  // "StringFileInfo" and its 0 end on a boundary
  EXPECT_EQ(LoadU16(*data, table + 6), u'0');
  const size_t entry = table + 6 + 18;  // "040904b0" and its 0 end on a boundary too
  EXPECT_EQ(LoadU16(*data, entry), 6 + 4 + 2 + 6) << "A, its 0, padding, xy and its 0";
  EXPECT_EQ(LoadU16(*data, entry + 2), 3) << "a text's length counts characters with the final 0";
  EXPECT_EQ(LoadU16(*data, entry + 12), u'x');
  EXPECT_EQ(data->size(), entry + 18);
}

TEST(VersionInfo, ReadsWhatItWritesAndChangesStringsAndNumbers) {
  Result<VersionNode> root = ReadVersionInfo(SampleVersionInfo());
  ASSERT_TRUE(root.Ok()) << U8(root.Error());
  EXPECT_EQ(VersionString(*root, u"FileDescription"), u"Java application launcher");
  EXPECT_EQ(GetFixedVersion(*root, FixedVersion::kFile), (VersionNumber{1, 0, 0, 0}));
  SetVersionString(*root, u"FileDescription", test::U16("Grüße, eine längere Beschreibung"));
  SetVersionString(*root, u"Comments", u"new");
  SetFixedVersion(*root, FixedVersion::kFile, {2, 3, 4, 5});
  SetFixedVersion(*root, FixedVersion::kProduct, {65535, 0, 1, 65535});
  Result<VersionNode> again = ReadVersionInfo(*WriteVersionInfo(*root));
  ASSERT_TRUE(again.Ok()) << U8(again.Error());
  EXPECT_EQ(VersionString(*again, u"FileDescription"), test::U16("Grüße, eine längere Beschreibung"));
  EXPECT_EQ(VersionString(*again, u"Comments"), u"new");
  EXPECT_EQ(VersionString(*again, u"ProductName"), u"zevlaunch");
  EXPECT_EQ(GetFixedVersion(*again, FixedVersion::kFile), (VersionNumber{2, 3, 4, 5}));
  EXPECT_EQ(GetFixedVersion(*again, FixedVersion::kProduct), (VersionNumber{65535, 0, 1, 65535}));
  EXPECT_EQ(*WriteVersionInfo(*again), *WriteVersionInfo(*root));
}

TEST(VersionInfo, EveryStringTableGetsTheText) {
  Result<VersionNode> root = ReadVersionInfo(SampleVersionInfo());
  ASSERT_TRUE(root.Ok());
  VersionNode german = root->children[0].children[0];
  german.key = u"040704b0";
  root->children[0].children.push_back(german);
  SetVersionString(*root, u"ProductName", u"App");
  for (const VersionNode& table : root->children[0].children) {
    VersionNode only{.key = root->key,
                     .value = root->value,
                     .children = {VersionNode{.key = u"StringFileInfo", .is_text = true, .children = {table}}}};
    EXPECT_EQ(VersionString(only, u"ProductName"), u"App") << U8(table.key);
  }
}

TEST(VersionInfo, WithoutStringTablesOneIsMadeForItsTranslation) {
  VersionNode root{.key = u"VS_VERSION_INFO",
                   .value = Bytes(52, 0),
                   .children = {VersionNode{
                       .key = u"VarFileInfo",
                       .is_text = true,
                       .children = {VersionNode{.key = u"Translation", .value = Bytes{0x07, 0x04, 0xE4, 0x04}}}}}};
  SetVersionString(root, u"ProductName", u"App");
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].key, u"StringFileInfo");
  EXPECT_EQ(root.children[0].children.at(0).key, u"040704e4") << "German, Windows-1252, as the translation says";
  VersionNode bare{.key = u"VS_VERSION_INFO", .value = Bytes(52, 0)};
  SetVersionString(bare, u"ProductName", u"App");
  EXPECT_EQ(bare.children.at(0).children.at(0).key, u"040904b0");
  EXPECT_EQ(bare.children.at(1).children.at(0).value, (Bytes{0x09, 0x04, 0xB0, 0x04}))
      << "and the translation is added";
}

// Some compilers give a text's length in bytes: the text still ends at its first 0.
TEST(VersionInfo, ReadsTextLengthsCountedInBytes) {
  Bytes data = SampleVersionInfo();
  const Bytes key = [] {
    Bytes b;
    for (char16_t u : std::u16string_view(u"ProductName")) AppendU16(b, u);
    return b;
  }();
  const size_t at =
      static_cast<size_t>(std::search(data.begin(), data.end(), key.begin(), key.end()) - data.begin()) - 6;
  StoreU16(data, at + 2, static_cast<uint16_t>(LoadU16(data, at + 2) * 2));
  Result<VersionNode> root = ReadVersionInfo(data);
  ASSERT_TRUE(root.Ok()) << U8(root.Error());
  EXPECT_EQ(VersionString(*root, u"ProductName"), u"zevlaunch");
  EXPECT_EQ(VersionString(*root, u"ProductVersion"), u"1.0.0");
}

TEST(VersionInfo, RefusesDamagedData) {
  const Bytes good = SampleVersionInfo();
  Bytes longer = good;
  StoreU16(longer, 0, static_cast<uint16_t>(good.size() + 4));
  Bytes child_too_long = good;
  StoreU16(child_too_long, 92, static_cast<uint16_t>(good.size()));
  Bytes no_signature = good;
  StoreU32(no_signature, 40, 0);
  const Bytes cases[] = {Bytes{},        Bytes(4, 0),  longer,
                         child_too_long, no_signature, Bytes(good.begin(), good.begin() + 60)};
  for (const Bytes& data : cases) {
    EXPECT_FALSE(ReadVersionInfo(data).Ok()) << data.size();
  }
}

}  // namespace
}  // namespace zev::brand
