// The branding command's icon file reader (--icon). Properties: every image it accepts is
// a bitmap or PNG image taken from inside the file, and the images together are no larger
// than the file (no image is copied twice from the same bytes).
//
// Input: an .ico file.
#include "fuzz_input.h"
#include "tools/brand/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::brand;
  using zev::fuzz::Check;
  const Bytes file(data, data + size);
  Result<std::vector<IconImage>> images = ReadIconFile(file);
  if (!images.Ok()) return 0;
  Check(!images->empty(), "an icon holds an image");
  size_t total = 0;
  for (const IconImage& image : *images) total += image.data.size();
  Check(total <= file.size(), "the images are the file's bytes, each once");
  const Bytes group = BuildIconGroup(*images, 1);
  Check(IconIdsOfGroup(group).size() == images->size(), "the group names every image");
  return 0;
}
