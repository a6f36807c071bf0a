// The branding command's ELF reader, which finds where the Linux launcher's own data ends
// (an embedded jar follows it). Properties: it reads only the bytes it is given, and the
// end it finds lies inside the file.
//
// Input: an ELF file.
#include "fuzz_input.h"
#include "tools/brand/elf_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::brand;
  // Exactly the bytes given, in a buffer of their own, so a read past them is caught.
  const Bytes file(data, data + size);
  Result<size_t> end = ElfImageEnd(file);
  if (end.Ok()) zev::fuzz::Check(*end <= file.size(), "the image ends inside the file");
  return 0;
}
