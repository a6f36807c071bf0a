#include "instance/shared_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace zev {
namespace {

TEST(InstanceName, SeparatorsBecomeUnderscores) {
  EXPECT_EQ(InstanceNameOf(u"C:\\Apps\\Tool\\tool.exe", PathStyle::kWindows), u"C:_Apps_Tool_tool.exe");
  EXPECT_EQ(InstanceNameOf(u"\\\\server\\share\\a b\\x.exe", PathStyle::kWindows), u"__server_share_a b_x.exe");
  EXPECT_EQ(InstanceNameOf(u"/opt/app/tool", PathStyle::kPosix), u"_opt_app_tool");
  // Only the style's own separator is replaced.
  EXPECT_EQ(InstanceNameOf(u"/opt/a\\b/tool", PathStyle::kPosix), u"_opt_a\\b_tool");
}

TEST(PosixObjectBase, IsAValidShortNameThatSeparatesPathsAndUsers) {
  const std::u16string base = PosixObjectBase(u"_opt_app_tool", 1000);
  ASSERT_EQ(base.size(), std::u16string(u"/zevlaunch-1000-").size() + 16);
  EXPECT_EQ(base.substr(0, 16), u"/zevlaunch-1000-");
  EXPECT_EQ(std::count(base.begin(), base.end(), u'/'), 1);
  EXPECT_TRUE(std::all_of(base.begin() + 16, base.end(),
                          [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }));
  EXPECT_EQ(PosixObjectBase(u"_opt_app_tool", 1000), base);
  EXPECT_NE(PosixObjectBase(u"_opt_app_tool2", 1000), base);
  EXPECT_NE(PosixObjectBase(u"_opt_app_tool", 1001), base) << "each user has objects of its own";
  // FNV-1a of the empty text is its offset basis.
  EXPECT_EQ(PosixObjectBase(u"", 0), u"/zevlaunch-0-cbf29ce484222325");
  // A path far longer than a POSIX name may be still gives a short name.
  EXPECT_EQ(PosixObjectBase(std::u16string(4000, u'x'), 4294967295u).size(), 11u + 10u + 1u + 16u);
}

TEST(EncodedArgumentsSize, CountsEveryTerminator) {
  struct Case {
    std::vector<std::u16string> arguments;
    size_t size;
  };
  const Case cases[] = {
      {{}, 2},
      {{u""}, 4},
      {{u"a"}, 6},
      {{u"a", u"", u"b"}, 2 + 4 + 2 + 4},
      {{std::u16string(518, u'x')}, 1040},
      {{std::u16string(519, u'x')}, 1042},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodedArgumentsSize(c.arguments), c.size) << c.arguments.size();
}

// A block whose every byte is 0xAB, so that what is written and what is left alone show.
std::vector<unsigned char> DirtyBlock() { return std::vector<unsigned char>(kBlockSize, 0xAB); }

TEST(WriteArguments, ClearsTheRequestPartOfTheAreaAndNothingElse) {
  std::vector<unsigned char> block = DirtyBlock();
  ASSERT_TRUE(WriteArguments(block.data(), {u"ab"}));
  const unsigned char expected[] = {'a', 0, 'b', 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block.data() + kArgumentAreaOffset, expected, sizeof expected), 0);
  const auto first = block.begin() + kArgumentAreaOffset;
  EXPECT_TRUE(std::all_of(first + sizeof expected, first + kRequestLimit, [](unsigned char b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(block.begin(), first, [](unsigned char b) { return b == 0xAB; })) << "head untouched";
  EXPECT_TRUE(std::all_of(first + kRequestLimit, block.end(), [](unsigned char b) { return b == 0xAB; }))
      << "the rest of the area is never written";
}

TEST(WriteArguments, TakesExactly1040BytesAndRefusesMore) {
  std::vector<unsigned char> block = DirtyBlock();
  EXPECT_FALSE(WriteArguments(block.data(), {std::u16string(519, u'x')}));
  EXPECT_EQ(block, DirtyBlock()) << "a refused request writes nothing";
  EXPECT_FALSE(WriteArguments(block.data(), {std::u16string(300, u'x'), std::u16string(218, u'y')}));
  ASSERT_TRUE(WriteArguments(block.data(), {std::u16string(518, u'x')}));
  EXPECT_EQ(ReadForwardedArguments(block.data() + kArgumentAreaOffset),
            std::vector<std::u16string>{std::u16string(518, u'x')});
}

TEST(ReadForwardedArguments, WhatArrivesOfWhatWasSent) {
  struct Case {
    std::vector<std::u16string> sent;
    std::vector<std::u16string> arrived;
  };
  const Case cases[] = {
      {{}, {u""}},                  // no arguments: one empty string
      {{u"a", u"", u"b"}, {u"a"}},  // an empty argument after another ends the list
      {{u"", u"b"}, {u"", u"b"}},   // an empty first argument is kept
      {{u""}, {u""}},
      {{u"one", u"two words", u"3"}, {u"one", u"two words", u"3"}},
      {{u"Gr\u00fc\u00dfe", u"\U0001F600", u"\u65e5\u672c"}, {u"Gr\u00fc\u00dfe", u"\U0001F600", u"\u65e5\u672c"}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> block = DirtyBlock();
    ASSERT_TRUE(WriteArguments(block.data(), c.sent));
    EXPECT_EQ(ReadForwardedArguments(block.data() + kArgumentAreaOffset), c.arrived) << c.sent.size();
  }
}

// Units of an area, written little-endian.
std::vector<unsigned char> AreaOf(const std::u16string& units) {
  std::vector<unsigned char> area(kArgumentAreaSize, 0);
  for (size_t i = 0; i < units.size() && 2 * i + 1 < area.size(); ++i) {
    area[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
    area[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
  }
  return area;
}

// Units of a text, repeated: Units({{1038, u'x'}, {1, 0}}) and so on.
std::u16string Units(std::initializer_list<std::pair<size_t, char16_t>> runs) {
  std::u16string text;
  for (const auto& [count, unit] : runs) text.append(count, unit);
  return text;
}

TEST(ReadForwardedArguments, StaysInsideAnAreaWithoutTerminators) {
  const size_t units = kArgumentAreaSize / 2;  // 1040
  const std::u16string x1038(1038, u'x');
  struct Case {
    const char* what;
    std::u16string area;
    std::vector<std::u16string> arrived;
  };
  const Case cases[] = {
      {"garbage without any 0 unit", Units({{units, u'\xABAB'}}), {}},
      {"a string still open at the end is dropped", Units({{1, u'a'}, {1, 0}, {units - 2, u'y'}}), {u"a"}},
      {"terminator in the last examined unit, last unit not 0", Units({{1038, u'x'}, {1, 0}, {1, u'y'}}), {x1038}},
      {"terminator in the last examined unit, last unit 0", Units({{1038, u'x'}, {2, 0}}), {x1038}},
      {"a 0 only in the very last unit is never examined", Units({{units - 1, u'x'}, {1, 0}}), {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.area.size(), units) << c.what;
    EXPECT_EQ(ReadForwardedArguments(AreaOf(c.area).data()), c.arrived) << c.what;
  }
}

TEST(BlockFields, AreReadAndWrittenLittleEndianAtTheirOffsets) {
  std::vector<unsigned char> block(kBlockSize, 0);
  StoreBlockField(block.data(), kListenerThreadOffset, 0x11223344u);
  StoreBlockField(block.data(), kProcessIdOffset, 0x55667788u);
  StoreBlockField(block.data(), kRequestIdOffset, 0xC0DEu);
  const unsigned char head[] = {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xDE, 0xC0, 0, 0};
  EXPECT_EQ(std::memcmp(block.data(), head, sizeof head), 0);
  EXPECT_EQ(LoadBlockField(block.data(), kRequestIdOffset), 0xC0DEu);
  EXPECT_EQ(kArgumentAreaOffset + kArgumentAreaSize, 2092u);
}

}  // namespace
}  // namespace zev
