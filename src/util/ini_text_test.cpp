// The INI text rules on bytes alone: what reads answer, and what a change leaves of the rest
// of the file. (The Windows service's own answers for awkward files are judged by the
// profile service's corpus test.)
#include "util/ini_text.h"

#include <gtest/gtest.h>

#include "support/ini_samples.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

std::optional<std::string> Read(const std::string& file, std::u16string_view section, std::u16string_view key) {
  const std::optional<std::u16string> value = ini::Value(ini::Parse(file), section, key);
  if (!value) return std::nullopt;
  return U8(*value);
}

TEST(IniText, ValuesAsTheServiceReadsThem) {
  struct Case {
    const char* file;
    std::u16string_view section, key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"[S]\nk=v\n", u"S", u"k", "v"},
      {"[S]\r\nk=v\r\n", u"s", u"K", "v"},                             // ASCII letters folded
      {"  [ S ] trailing\n \t k \t= \t v w \t\n", u"S", u"k", "v w"},  // blanks trimmed
      {"[S]\nk=\"quoted\"\n", u"S", u"k", "quoted"},
      {"[S]\nk='single'\n", u"S", u"k", "single"},
      {"[S]\nk=\"unmatched'\n", u"S", u"k", "\"unmatched'"},
      {"[S]\nk=1\nk=2\n[S]\nk=3\n", u"S", u"k", "1"},  // the first of a name wins
      {"[S]\nk\n", u"S", u"k", std::nullopt},          // no '=': no value
      {"[S]\n; k=v\n", u"S", u"; k", "v"},             // a comment is a key
      {"k=top\n[S]\n", u"", u"k", "top"},              // before the first header
      {"[a]b]\nk=v\n", u"a]b", u"k", "v"},             // up to the last ']'
      {"[S]\nk=v", u"S", u"k", "v"},                   // no last line end
      {"[S]\rk=v\r", u"S", u"k", "v"},
      {"[S]\nk=v\n", u"T", u"k", std::nullopt},
      {"[S]\nk=v\n", u"S", u"x", std::nullopt},
      {"\xEF\xBB\xBF[S]\nk=\xC3\xA4\n", u"S", u"k", "\xC3\xA4"},  // UTF-8 with its mark
      {"", u"S", u"k", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.file, c.section, c.key), c.value) << c.file;
  EXPECT_EQ(Read(Utf16LeWithBom("[Größe]\r\nWert=Ä\r\n"), U16("größe"), u"wert"), "Ä");
}

TEST(IniText, SectionAndKeyNamesInFileOrder) {
  const ini::Text text = ini::Parse("k0=1\n[B]\nk1=1\n; note\nk2\n[]\n[A]\nx=1\n[b]\nk3=1\n");
  EXPECT_EQ(ini::SectionNames(text), (std::vector<std::u16string>{u"B", u"", u"A", u"b"}));
  EXPECT_EQ(ini::KeyNames(text, u"b"), (std::vector<std::u16string>{u"k1", u"; note", u"k2"}));
  EXPECT_EQ(ini::KeyNames(text, u""), (std::vector<std::u16string>{u"k0"}));
  EXPECT_TRUE(ini::KeyNames(text, u"C").empty());
}

// A change touches the key's line or adds lines, and keeps every other byte: comments,
// blank lines, bytes that are not UTF-8, the file's encoding and its line ends.
TEST(IniText, ChangesKeepEveryOtherByte) {
  struct Case {
    std::string file;
    std::u16string_view section, key, value;
    std::string changed;
  };
  const Case cases[] = {
      {"; c\r\n[S]\r\nKey = old \r\n\r\nz=\xFF\r\n", u"s", u"key", u"new", "; c\r\n[S]\r\nKey=new\r\n\r\nz=\xFF\r\n"},
      {"[S]\na=1\n\n[T]\n", u"S", u"b", u"2", "[S]\na=1\nb=2\n\n[T]\n"},  // after the section's last key
      {"[S]\n[T]\n", u"S", u"b", u"2", "[S]\nb=2\n[T]\n"},                // after its header
      {"[S]\na=1", u"T", u"b", u"2", "[S]\na=1\n[T]\nb=2\n"},             // the open last line closed
      {"", u"S", u"k", u"v", "[S]\nk=v\n"},
      {"k=1\r\n", u"", u"j", u"2", "k=1\r\nj=2\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini::WithValue(ini::Parse(c.file), c.section, c.key, c.value), c.changed) << c.file;
  EXPECT_EQ(ini::WithValue(ini::Parse(Utf16LeWithBom("[S]\r\n")), u"S", u"k", U16("ö")),
            Utf16LeWithBom("[S]\r\nk=ö\r\n"));
}

}  // namespace
}  // namespace zev::test
