#include "support/images.h"

#include <cstring>

#include "support/test_support.h"

namespace zev::test {

namespace {

void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string MzStub(uint32_t header_offset) {
  std::string bytes(0x200, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put32(bytes, 0x3C, header_offset);
  return bytes;
}

}  // namespace

std::string PeHeader(uint16_t machine) {
  std::string bytes = MzStub(0x80);
  std::memcpy(&bytes[0x80], "PE\0\0", 4);
  Put16(bytes, 0x84, machine);
  return bytes;
}

std::string MzWithoutPeSignature() {
  std::string bytes = MzStub(0x80);
  std::memcpy(&bytes[0x80], "NE\0\0", 4);
  Put16(bytes, 0x84, 0x014C);
  return bytes;
}

std::string MzWithOffsetPastTheEnd() { return MzStub(0x7FFFFFF0); }

std::string ElfHeader(uint8_t elf_class) {
  std::string bytes(64, '\0');
  std::memcpy(&bytes[0],
              "\x7F"
              "ELF",
              4);
  bytes[4] = static_cast<char>(elf_class);
  bytes[5] = 1;                               // little-endian
  bytes[6] = 1;                               // current version
  Put16(bytes, 16, 3);                        // a shared object
  Put16(bytes, 18, elf_class == 1 ? 3 : 62);  // i386 or x86-64
  return bytes;
}

namespace {
constexpr bool kSixtyFourBit = sizeof(void*) == 8;
}  // namespace

uint16_t OwnMachine() { return kSixtyFourBit ? 0x8664 : 0x014C; }
uint16_t OtherMachine() { return kSixtyFourBit ? 0x014C : 0x8664; }

std::string OwnBitnessLibrary() {
#ifdef _WIN32
  return PeHeader(OwnMachine());
#else
  return ElfHeader(kSixtyFourBit ? 2 : 1);
#endif
}

std::string OtherBitnessLibrary() {
#ifdef _WIN32
  return ReadFile(kSixtyFourBit ? ZEV_TEST_X86_IMAGE : ZEV_TEST_X64_IMAGE);
#else
  return ElfHeader(kSixtyFourBit ? 1 : 2);
#endif
}

}  // namespace zev::test
