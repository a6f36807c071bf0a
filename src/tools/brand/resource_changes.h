// The resource changes that branding makes, planned once from the executable's current
// resources and applied either by the platform's resource update functions or by the
// resource section writer.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/result.h"
#include "tools/brand/icon_file.h"
#include "tools/brand/manifest.h"
#include "tools/brand/resource_tree.h"
#include "tools/brand/version_info.h"

namespace zev::brand {

struct ResourceChanges {
  std::vector<ResourceKey> remove{};
  std::vector<ResourceEntry> put{};  // added, or replacing the entry with the same key

  bool Empty() const { return remove.empty() && put.empty(); }
};

// What the resources are to say after branding; nothing set changes nothing.
struct ResourceBranding {
  std::optional<std::vector<IconImage>> icon{};
  std::vector<std::pair<std::u16string, std::u16string>> version_strings{};
  std::optional<std::pair<std::u16string, VersionNumber>> file_version{};  // string and number
  std::optional<std::pair<std::u16string, VersionNumber>> product_version{};
  std::optional<std::string> execution_level{};
  std::optional<CodePage> code_page{};
  std::optional<DpiAwareness> dpi_awareness{};

  bool ChangesManifest() const { return execution_level || code_page || dpi_awareness; }
};

// The changes that give `current` the branding:
// - the icon replaces the first icon group (every language of its name; a new group 1 when
//   there is none), and the images that only the replaced group used go;
// - the version strings and numbers change in every version resource (a new one when there
//   is none);
// - the execution level, the code page and the DPI awareness change in every manifest.
// Fails when a version resource or a manifest cannot be read, or there is no manifest to
// carry the manifest's settings.
Result<ResourceChanges> PlanResourceChanges(const std::vector<ResourceEntry>& current,
                                            const ResourceBranding& branding);

// `entries` with the changes made, in directory order.
std::vector<ResourceEntry> ApplyResourceChanges(std::vector<ResourceEntry> entries, const ResourceChanges& changes);

}  // namespace zev::brand
