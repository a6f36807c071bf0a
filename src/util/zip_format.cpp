#include "util/zip_format.h"

#include <algorithm>

namespace zev::zip {

std::optional<size_t> FindEndRecord(std::span<const uint8_t> bytes) {
  if (bytes.size() < kEndRecordSize) return std::nullopt;
  const auto u32 = [&bytes](size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
  };
  const size_t lowest = bytes.size() - kEndRecordSize - std::min(bytes.size() - kEndRecordSize, kLongestComment);
  for (size_t at = bytes.size() - kEndRecordSize + 1; at-- > lowest;) {
    const size_t comment = bytes[at + 20] | size_t{bytes[at + 21]} << 8;
    if (u32(at) == kEndRecord && at + kEndRecordSize + comment == bytes.size()) return at;
  }
  return std::nullopt;
}

}  // namespace zev::zip
