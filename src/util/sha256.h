// SHA-256 (FIPS 180-4), computed as the bytes arrive, and the hexadecimal form INI files and
// tools such as sha256sum and Get-FileHash write a digest in.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  // Adds bytes to the message; any number of calls, of any size.
  void Update(const void* data, size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // The digest of everything added. The object is spent afterwards: call Reset before
  // hashing another message.
  Sha256Digest Finish();
  void Reset();

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_{};
  std::array<uint8_t, 64> block_{};
  size_t block_used_ = 0;
  uint64_t length_ = 0;  // bytes added
};

// The digest of one whole message.
Sha256Digest Sha256Of(std::string_view bytes);

// 64 lower-case hexadecimal digits.
std::u16string DigestHex(const Sha256Digest& digest);

// A digest written as 64 hexadecimal digits, either case, nothing else (no blanks, no
// prefix); nothing for any other text.
std::optional<Sha256Digest> ParseDigestHex(std::u16string_view text);

}  // namespace zev
