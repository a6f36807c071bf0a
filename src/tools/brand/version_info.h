// The version resource (RT_VERSION, VS_VERSIONINFO): the fixed part with the file and
// product version numbers, and the string tables (one per language and code page) with
// texts such as "FileDescription" and "ProductName".
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.h"
#include "tools/brand/bytes.h"

namespace zev::brand {

// One block of the resource: a key, a value (binary, or UTF-16 text with its final 0 when
// `is_text`), and the blocks below it.
struct VersionNode {
  std::u16string key{};
  bool is_text = false;
  Bytes value{};
  std::vector<VersionNode> children{};
};

// A version number A.B.C.D of four 16-bit parts.
using VersionNumber = std::array<uint16_t, 4>;

// One to four decimal parts separated by '.', each 0 to 65535; missing parts are 0.
std::optional<VersionNumber> ParseVersionNumber(std::u16string_view text);

// Reads the block tree. Fails when a block's length runs outside its parent or the root is
// no VS_VERSION_INFO with a fixed part.
Result<VersionNode> ReadVersionInfo(ByteView data);

// The resource data of a block tree: each block with its length, key, value and children,
// every part aligned to four bytes. Fails when a block would exceed the 64 KiB a block
// length can say.
Result<Bytes> WriteVersionInfo(const VersionNode& root);

// Sets the text `key` in every string table (each language and code page the resource
// carries), adding it where it is missing. A resource without string tables gets one for
// the language and code page of its "Translation" (US English, Unicode when it has none).
void SetVersionString(VersionNode& root, std::u16string_view key, std::u16string_view text);

// The text of `key` in the first string table that has it.
std::optional<std::u16string> VersionString(const VersionNode& root, std::u16string_view key);

enum class FixedVersion { kFile, kProduct };
void SetFixedVersion(VersionNode& root, FixedVersion which, const VersionNumber& number);
VersionNumber GetFixedVersion(const VersionNode& root, FixedVersion which);

}  // namespace zev::brand
