// The resources of a PE file as a flat list (type, name, language, data), read from the
// resource directory and written back as a new resource section.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "text/result.h"
#include "tools/brand/bytes.h"
#include "tools/brand/pe_image.h"

namespace zev::brand {

// Resource types the launcher's resources use.
inline constexpr uint16_t kTypeIcon = 3;
inline constexpr uint16_t kTypeString = 6;
inline constexpr uint16_t kTypeDialog = 5;
inline constexpr uint16_t kTypeGroupIcon = 14;
inline constexpr uint16_t kTypeVersion = 16;
inline constexpr uint16_t kTypeManifest = 24;

// A type or name: a number, or (when `text` is not empty) a name.
struct ResourceName {
  uint16_t id = 0;
  std::u16string text{};

  bool IsNamed() const { return !text.empty(); }
  // The order of the resource directory: names first, by their units, then numbers.
  std::strong_ordering operator<=>(const ResourceName& other) const;
  bool operator==(const ResourceName& other) const = default;
};

struct ResourceKey {
  ResourceName type{};
  ResourceName name{};
  uint16_t language = 0;

  std::strong_ordering operator<=>(const ResourceKey& other) const = default;
  bool operator==(const ResourceKey& other) const = default;
};

struct ResourceEntry {
  ResourceKey key{};
  uint32_t code_page = 0;
  Bytes data{};
};

// Every resource of the file, in directory order; an empty list when the file has no
// resource directory. Fails when the directory or a resource's data lies outside the file
// or the tree is not the usual three levels (type, name, language).
Result<std::vector<ResourceEntry>> ReadResources(ByteView file, const PeImage& image);

// A complete resource section for `entries` (keys unique) whose first byte is loaded at
// `section_rva`: the directory tree, the names, the data entries and the data.
Bytes BuildResourceSection(const std::vector<ResourceEntry>& entries, uint32_t section_rva);

// The entries of one type, in directory order.
std::vector<const ResourceEntry*> EntriesOfType(const std::vector<ResourceEntry>& entries, uint16_t type);

}  // namespace zev::brand
