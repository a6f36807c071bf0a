#include "os/sha256_hasher.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace zev::test {
namespace {

// The system's hash (CNG under Wine, the launcher's own on Linux) gives the standard's digests.
TEST(Sha256Hasher, GivesTheStandardsDigests) {
  const std::pair<std::string, const char*> cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, digest] : cases) {
    os::Sha256Hasher hasher;
    ASSERT_TRUE(hasher.Ready());
    for (size_t at = 0; at < message.size(); at += 4099)
      hasher.Update(message.data() + at, std::min<size_t>(4099, message.size() - at));
    const auto result = hasher.Finish();
    ASSERT_TRUE(result);
    EXPECT_EQ(U8(DigestHex(*result)), digest);
  }
}

}  // namespace
}  // namespace zev::test
