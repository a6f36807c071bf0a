// Library images for the bitness tests: headers crafted byte by byte, and on Windows the
// real 32-bit DLL built by the i686 cross compiler.
#pragma once
#include <cstdint>
#include <string>

namespace zev::test {

// A PE image header: "MZ", the header offset at 0x3C, "PE\0\0" and the machine field
// (0x014C x86, 0x8664 x86-64), padded to a few hundred bytes.
std::string PeHeader(uint16_t machine);
// "MZ" and a header offset that points at bytes without the PE signature.
std::string MzWithoutPeSignature();
// "MZ" and a header offset far beyond the end of the file.
std::string MzWithOffsetPastTheEnd();

// An ELF identification and header of the given class (1: 32-bit, 2: 64-bit).
std::string ElfHeader(uint8_t elf_class);

// The bytes of a 32-bit library of the platform the tests run on: the real x86 DLL on
// Windows, an ELF class 32 header on Linux.
std::string ThirtyTwoBitLibrary();
// The same for a 64-bit library: the x86-64 PE header on Windows, ELF class 64 on Linux.
std::string SixtyFourBitLibrary();

}  // namespace zev::test
