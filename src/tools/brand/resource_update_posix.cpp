#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "tools/brand/resource_section.h"
#include "tools/brand/resource_update.h"

namespace zev::brand {

Result<Bytes> UpdateResources(Bytes image, const std::vector<ResourceEntry>& resources,
                              const std::u16string& /*target*/) {
  return ReplaceResourceSection(std::move(image), resources);
}

}  // namespace zev::brand
