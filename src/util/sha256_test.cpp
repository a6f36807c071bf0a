#include "util/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace zev::test {
namespace {

// The examples of FIPS 180-4 (and its companion document of examples), plus the message of a
// million 'a's and lengths around the padding's block boundary.
TEST(Sha256, StandardVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 20));
    EXPECT_EQ(U8(DigestHex(Sha256Of(c.message))), c.digest);
    // The same message in pieces of every awkward size gives the same digest.
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{63}, size_t{65}}) {
      Sha256 hash;
      for (size_t at = 0; at < c.message.size(); at += piece)
        hash.Update(std::string_view(c.message).substr(at, piece));
      EXPECT_EQ(U8(DigestHex(hash.Finish())), c.digest) << piece;
      if (c.message.size() > 100000) break;
    }
  }
}

TEST(Sha256, DigestHexRoundTripsAndRefusesAnythingElse) {
  const std::u16string hex = u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  const auto parsed = ParseDigestHex(hex);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, Sha256Of("abc"));
  for (const std::u16string& bad : {std::u16string(), hex.substr(1), hex + u"0", u" " + hex.substr(1),
                                    hex.substr(0, 63) + u"g", u"sha256:" + hex}) {
    EXPECT_FALSE(ParseDigestHex(bad)) << U8(bad);
  }
}

}  // namespace
}  // namespace zev::test
