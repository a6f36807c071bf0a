#include "util/pe_header.h"

namespace zev {

namespace {

constexpr size_t kDosPointerToPe = 0x3c;
constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSubsystemInOptionalHeader = 68;
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kPe32PlusMagic = 0x20b;

uint16_t U16At(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t U32At(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(U16At(bytes, offset)) | static_cast<uint32_t>(U16At(bytes, offset + 2)) << 16;
}

}  // namespace

std::optional<size_t> PeSubsystemOffset(std::span<const uint8_t> headers) {
  if (headers.size() < kDosPointerToPe + 4 || headers[0] != 'M' || headers[1] != 'Z') return std::nullopt;
  const size_t signature = U32At(headers, kDosPointerToPe);
  const size_t optional_header = signature + 4 + kFileHeaderSize;
  // Compared without adding to `signature` first: a pointer near the top would wrap.
  if (signature > headers.size() || headers.size() - signature < 4 + kFileHeaderSize + kSubsystemInOptionalHeader + 2) {
    return std::nullopt;
  }
  if (headers[signature] != 'P' || headers[signature + 1] != 'E' || headers[signature + 2] != 0 ||
      headers[signature + 3] != 0) {
    return std::nullopt;
  }
  const uint16_t magic = U16At(headers, optional_header);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return std::nullopt;
  return optional_header + kSubsystemInOptionalHeader;
}

std::optional<uint16_t> PeSubsystem(std::span<const uint8_t> headers) {
  const std::optional<size_t> offset = PeSubsystemOffset(headers);
  if (!offset) return std::nullopt;
  return U16At(headers, *offset);
}

}  // namespace zev
