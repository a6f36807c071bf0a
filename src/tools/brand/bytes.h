// Little-endian fields of the file formats the branding command edits (PE, resources,
// icons, version information, zip), read and written at byte offsets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zev::brand {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// True when `length` bytes from `offset` lie inside a buffer of `size` bytes, without the
// sum overflowing.
constexpr bool Fits(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

// The readers expect the caller to have checked the range with Fits.
uint16_t LoadU16(ByteView bytes, size_t offset);
uint32_t LoadU32(ByteView bytes, size_t offset);
uint64_t LoadU64(ByteView bytes, size_t offset);

void StoreU16(Bytes& bytes, size_t offset, uint16_t value);
void StoreU32(Bytes& bytes, size_t offset, uint32_t value);
void StoreU64(Bytes& bytes, size_t offset, uint64_t value);

void AppendU16(Bytes& bytes, uint16_t value);
void AppendU32(Bytes& bytes, uint32_t value);
void AppendBytes(Bytes& bytes, ByteView more);
// Zero bytes up to the next multiple of `alignment` (a power of two).
void PadTo(Bytes& bytes, size_t alignment);

constexpr uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

}  // namespace zev::brand
