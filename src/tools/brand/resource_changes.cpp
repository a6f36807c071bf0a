#include "tools/brand/resource_changes.h"

#include <algorithm>
#include <set>

#include "tools/brand/manifest.h"

namespace zev::brand {

namespace {

ResourceName Id(uint16_t id) { return ResourceName{.id = id}; }

std::set<uint16_t> IconIdsUsedBy(const std::vector<ResourceEntry>& current, const ResourceName* except) {
  std::set<uint16_t> used;
  for (const ResourceEntry* group : EntriesOfType(current, kTypeGroupIcon)) {
    if (except && group->key.name == *except) continue;
    for (uint16_t id : IconIdsOfGroup(group->data)) used.insert(id);
  }
  return used;
}

// The lowest id from which `count` ids in a row are free among the remaining images.
uint16_t FreeIconIds(const std::vector<ResourceEntry>& current, const std::set<uint16_t>& removed, size_t count) {
  std::set<uint16_t> taken;
  for (const ResourceEntry* icon : EntriesOfType(current, kTypeIcon)) {
    if (!icon->key.name.IsNamed() && !removed.count(icon->key.name.id)) taken.insert(icon->key.name.id);
  }
  uint16_t first = 1;
  for (uint16_t id : taken) {
    if (id >= first + count) break;
    if (id >= first) first = static_cast<uint16_t>(id + 1);
  }
  return first;
}

void PlanIcon(const std::vector<ResourceEntry>& current, const std::vector<IconImage>& images,
              ResourceChanges& changes) {
  const std::vector<const ResourceEntry*> groups = EntriesOfType(current, kTypeGroupIcon);
  const ResourceName name = groups.empty() ? Id(1) : groups.front()->key.name;
  const uint16_t language = groups.empty() ? 0 : groups.front()->key.language;
  std::set<uint16_t> unused;
  for (const ResourceEntry* group : groups) {
    if (group->key.name != name) continue;
    changes.remove.push_back(group->key);
    for (uint16_t id : IconIdsOfGroup(group->data)) unused.insert(id);
  }
  for (uint16_t id : IconIdsUsedBy(current, &name)) unused.erase(id);
  for (const ResourceEntry* icon : EntriesOfType(current, kTypeIcon)) {
    if (!icon->key.name.IsNamed() && unused.count(icon->key.name.id)) changes.remove.push_back(icon->key);
  }
  const uint16_t first = FreeIconIds(current, unused, images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    changes.put.push_back(
        {.key = {Id(kTypeIcon), Id(static_cast<uint16_t>(first + i)), language}, .data = images[i].data});
  }
  changes.put.push_back({.key = {Id(kTypeGroupIcon), name, language}, .data = BuildIconGroup(images, first)});
}

// A version resource with the fixed part only: version 0, an application for Windows NT.
VersionNode NewVersionInfo() {
  VersionNode root{.key = u"VS_VERSION_INFO", .value = Bytes(52, 0)};
  StoreU32(root.value, 0, 0xFEEF04BD);
  StoreU32(root.value, 4, 0x00010000);
  StoreU32(root.value, 24, 0x3F);     // file flags mask
  StoreU32(root.value, 32, 0x40004);  // VOS_NT_WINDOWS32
  StoreU32(root.value, 36, 1);        // VFT_APP
  return root;
}

void BrandVersion(VersionNode& root, const ResourceBranding& branding) {
  for (const auto& [key, text] : branding.version_strings) SetVersionString(root, key, text);
  if (branding.file_version) {
    SetVersionString(root, u"FileVersion", branding.file_version->first);
    SetFixedVersion(root, FixedVersion::kFile, branding.file_version->second);
  }
  if (branding.product_version) {
    SetVersionString(root, u"ProductVersion", branding.product_version->first);
    SetFixedVersion(root, FixedVersion::kProduct, branding.product_version->second);
  }
}

Status PlanVersion(const std::vector<ResourceEntry>& current, const ResourceBranding& branding,
                   ResourceChanges& changes) {
  std::vector<ResourceEntry> versions;
  for (const ResourceEntry* entry : EntriesOfType(current, kTypeVersion)) versions.push_back(*entry);
  if (versions.empty()) versions.push_back({.key = {Id(kTypeVersion), Id(1), 0}});
  for (ResourceEntry& entry : versions) {
    Result<VersionNode> root = entry.data.empty() ? Result<VersionNode>(NewVersionInfo()) : ReadVersionInfo(entry.data);
    if (!root.Ok()) return root.TakeFailure();
    BrandVersion(*root, branding);
    Result<Bytes> data = WriteVersionInfo(*root);
    if (!data.Ok()) return data.TakeFailure();
    entry.data = std::move(*data);
    changes.put.push_back(std::move(entry));
  }
  return {};
}

Result<std::string> BrandManifest(std::string text, const ResourceBranding& branding) {
  Result<std::string> changed = std::move(text);
  if (branding.execution_level) changed = SetExecutionLevel(*changed, *branding.execution_level);
  if (changed.Ok() && branding.code_page) changed = SetCodePage(*changed, *branding.code_page);
  if (changed.Ok() && branding.dpi_awareness) changed = SetDpiAwareness(*changed, *branding.dpi_awareness);
  return changed;
}

Status PlanManifest(const std::vector<ResourceEntry>& current, const ResourceBranding& branding,
                    ResourceChanges& changes) {
  const std::vector<const ResourceEntry*> manifests = EntriesOfType(current, kTypeManifest);
  if (manifests.empty())
    return Failure{
        u"the executable has no application manifest to carry the execution level, code page or DPI awareness"};
  for (const ResourceEntry* manifest : manifests) {
    Result<std::string> changed = BrandManifest(std::string(manifest->data.begin(), manifest->data.end()), branding);
    if (!changed.Ok()) return changed.TakeFailure();
    changes.put.push_back(
        {.key = manifest->key, .code_page = manifest->code_page, .data = Bytes(changed->begin(), changed->end())});
  }
  return {};
}

}  // namespace

Result<ResourceChanges> PlanResourceChanges(const std::vector<ResourceEntry>& current,
                                            const ResourceBranding& branding) {
  ResourceChanges changes;
  if (branding.icon) PlanIcon(current, *branding.icon, changes);
  if (!branding.version_strings.empty() || branding.file_version || branding.product_version) {
    if (Status planned = PlanVersion(current, branding, changes); !planned.Ok()) return planned.TakeFailure();
  }
  if (branding.ChangesManifest()) {
    if (Status planned = PlanManifest(current, branding, changes); !planned.Ok()) return planned.TakeFailure();
  }
  return changes;
}

std::vector<ResourceEntry> ApplyResourceChanges(std::vector<ResourceEntry> entries, const ResourceChanges& changes) {
  auto drop = [&](const ResourceKey& key) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const ResourceEntry& e) { return e.key == key; }),
                  entries.end());
  };
  for (const ResourceKey& key : changes.remove) drop(key);
  for (const ResourceEntry& entry : changes.put) {
    drop(entry.key);
    entries.push_back(entry);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ResourceEntry& a, const ResourceEntry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace zev::brand
