// Applying resource changes to a PE image: Windows uses the system's resource update
// functions, Linux the project's own resource section writer.
#pragma once
#include <string>
#include <vector>

#include "text/result.h"
#include "tools/brand/bytes.h"
#include "tools/brand/resource_tree.h"

namespace zev::brand {

// The image with `resources` as its whole resource data (ApplyResourceChanges gives them).
// `image` ends with its sections (no symbol table, no overlay: the update functions cannot
// keep data that follows the sections). Windows writes the image to a scratch file beside
// `target` (removed again), rewrites its resources there with BeginUpdateResourceW,
// UpdateResourceW and EndUpdateResourceW, and reads it back; Linux writes a new resource
// section. Fails with a message when a step fails.
Result<Bytes> UpdateResources(Bytes image, const std::vector<ResourceEntry>& resources, const std::u16string& target);

}  // namespace zev::brand
