// Writing a new resource section into a PE image, without the platform's resource update
// functions (the Linux build, which runs no Windows code).
#pragma once
#include <vector>

#include "text/result.h"
#include "tools/brand/bytes.h"
#include "tools/brand/resource_tree.h"

namespace zev::brand {

// Gives `image` (a PE file that ends with its last section's data: no symbol table, no
// overlay) a resource section holding exactly `entries`. When the resource directory
// fills the last section, that section is rewritten in place; otherwise a new last
// section takes the resources and the old one stays as it was, unused. The section table,
// SizeOfImage, SizeOfInitializedData and the resource data directory follow; the checksum
// is left to the caller. Fails when the headers have no room for another section.
Result<Bytes> ReplaceResourceSection(Bytes image, const std::vector<ResourceEntry>& entries);

}  // namespace zev::brand
