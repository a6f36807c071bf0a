#include "util/pe_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace zev::test {
namespace {

// A PE header as a linker writes it: "MZ", the pointer to "PE\0\0", the file header, and
// an optional header of the given magic with the subsystem at its offset 68.
std::vector<uint8_t> Headers(uint16_t magic, uint16_t subsystem, uint32_t pe_at = 0x80, size_t size = 0x200) {
  std::vector<uint8_t> bytes(size);
  bytes[0] = 'M', bytes[1] = 'Z';
  for (int i = 0; i < 4; ++i) bytes[0x3c + i] = static_cast<uint8_t>(pe_at >> (8 * i));
  // What lies beyond the bytes is left out: a file cut short.
  const auto put = [&](size_t at, uint8_t value) {
    if (at < bytes.size()) bytes[at] = value;
  };
  const size_t signature = pe_at, optional_header = signature + 24;
  put(signature, 'P'), put(signature + 1, 'E');
  put(optional_header, static_cast<uint8_t>(magic)), put(optional_header + 1, static_cast<uint8_t>(magic >> 8));
  put(optional_header + 68, static_cast<uint8_t>(subsystem)),
      put(optional_header + 69, static_cast<uint8_t>(subsystem >> 8));
  return bytes;
}

TEST(PeHeader, TheSubsystemOfPe32AndPe32PlusImages) {
  EXPECT_EQ(PeSubsystem(Headers(0x20b, kPeSubsystemWindowsConsole)), kPeSubsystemWindowsConsole);
  EXPECT_EQ(PeSubsystem(Headers(0x10b, kPeSubsystemWindowsGui)), kPeSubsystemWindowsGui);
  EXPECT_EQ(PeSubsystemOffset(Headers(0x10b, 3, 0xf8)), std::optional<size_t>(0xf8 + 24 + 68));
}

TEST(PeHeader, NothingForWhatIsNoImageOrEndsBeforeTheField) {
  std::vector<uint8_t> elf = Headers(0x20b, 3);
  elf[0] = 0x7f, elf[1] = 'E';
  std::vector<uint8_t> no_signature = Headers(0x20b, 3);
  no_signature[0x80] = 'N';
  const std::vector<uint8_t> cases[] = {
      {},
      {'M', 'Z'},
      elf,
      no_signature,
      Headers(0x107, 3),                        // a ROM image's magic
      Headers(0x20b, 3, 0x80, 0x80 + 24 + 69),  // cut inside the field
      Headers(0x20b, 3, 0xFFFFFFF0u),           // a pointer far beyond the bytes
  };
  for (const std::vector<uint8_t>& bytes : cases) EXPECT_EQ(PeSubsystem(bytes), std::nullopt) << bytes.size();
}

}  // namespace
}  // namespace zev::test
