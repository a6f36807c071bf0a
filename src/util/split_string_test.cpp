#include "util/split_string.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(SplitString, Table) {
  using Pieces = std::vector<std::u16string>;
  struct Case {
    std::u16string text, delimiter;
    Pieces pieces;
  };
  const Case cases[] = {
      {u"", u";", {}},
      {u"a", u";", {u"a"}},
      {u"1.8;;11;", u";", {u"1.8", u"", u"11"}},
      {u";", u";", {u""}},
      {u";;", u";", {u"", u""}},
      {u";a", u";", {u"", u"a"}},
      {u"a;b;c", u";", {u"a", u"b", u"c"}},
      {u"C:\\a\\b\\f.txt", u"\\", {u"C:", u"a", u"b", u"f.txt"}},
      {u"a::b::", u"::", {u"a", u"b"}},
      {u"a:::b", u"::", {u"a", u":b"}},
  };
  for (const Case& c : cases) {
    Pieces pieces{u"left over"};
    SplitString(c.text, c.delimiter, pieces);
    EXPECT_EQ(pieces, c.pieces) << U8(c.text);
    EXPECT_EQ(SplitString(c.text, c.delimiter), c.pieces) << U8(c.text);
  }
}

}  // namespace
}  // namespace zev::test
