#include "tools/brand/resource_tree.h"

#include <map>
#include <set>

namespace zev::brand {

namespace {

constexpr uint32_t kHighBit = 0x80000000u;
constexpr size_t kDirectoryHeader = 16;
constexpr size_t kDirectoryEntry = 8;
constexpr size_t kDataEntry = 16;

Failure Damaged(const char16_t* what) { return Failure{std::u16string(u"damaged resource directory: ") + what}; }

// Reads the resource directory, keeping every offset inside the directory's section.
class TreeReader {
 public:
  TreeReader(ByteView file, const PeImage& image, size_t root, size_t limit)
      : file_(file), image_(image), root_(root), limit_(limit) {}

  Status Read(std::vector<ResourceEntry>& out) { return ReadLevel(0, 0, ResourceKey{}, out); }

 private:
  Status ReadLevel(uint32_t offset, int depth, ResourceKey key, std::vector<ResourceEntry>& out) {
    if (!Fits(limit_ - root_, offset, kDirectoryHeader)) return Damaged(u"directory beyond its section");
    // A table reached twice would list its resources twice, or a few tables each other's
    // entries a million times.
    if (!tables_.insert(offset).second) return Damaged(u"a directory table is used twice");
    const size_t at = root_ + offset;
    const size_t count = size_t{LoadU16(file_, at + 12)} + LoadU16(file_, at + 14);
    if (!Fits(limit_ - at, kDirectoryHeader, count * kDirectoryEntry)) return Damaged(u"entries beyond their section");
    std::set<ResourceName> names;
    for (size_t i = 0; i < count; ++i) {
      const size_t entry = at + kDirectoryHeader + i * kDirectoryEntry;
      Result<ResourceName> name = ReadName(LoadU32(file_, entry));
      if (!name.Ok()) return name.TakeFailure();
      // Windows finds one of them; written back, one would be lost.
      if (!names.insert(*name).second) return Damaged(u"the same type, name or language twice in one table");
      if (depth == 0) key.type = *name;
      if (depth == 1) key.name = *name;
      if (depth == 2) key.language = name->id;
      const uint32_t target = LoadU32(file_, entry + 4);
      const bool is_directory = (target & kHighBit) != 0;
      if (is_directory != (depth < 2)) return Damaged(u"not three levels deep");
      Status step = is_directory ? ReadLevel(target & ~kHighBit, depth + 1, key, out) : ReadData(target, key, out);
      if (!step.Ok()) return step;
    }
    return {};
  }

  Result<ResourceName> ReadName(uint32_t field) const {
    if ((field & kHighBit) == 0) return ResourceName{.id = static_cast<uint16_t>(field)};
    const uint32_t offset = field & ~kHighBit;
    if (!Fits(limit_ - root_, offset, 2)) return Damaged(u"name beyond its section");
    const size_t length = LoadU16(file_, root_ + offset);
    if (!Fits(limit_ - root_, offset + 2, length * 2)) return Damaged(u"name beyond its section");
    ResourceName name;
    for (size_t i = 0; i < length; ++i)
      name.text.push_back(static_cast<char16_t>(LoadU16(file_, root_ + offset + 2 + i * 2)));
    if (name.text.empty()) return Damaged(u"empty name");
    return name;
  }

  Status ReadData(uint32_t offset, const ResourceKey& key, std::vector<ResourceEntry>& out) {
    if (!Fits(limit_ - root_, offset, kDataEntry)) return Damaged(u"data entry beyond its section");
    if (!data_entries_.insert(offset).second) return Damaged(u"a data entry is used twice");
    const size_t at = root_ + offset;
    const uint32_t rva = LoadU32(file_, at);
    const uint32_t size = LoadU32(file_, at + 4);
    // Empty data has no bytes to find (a section written for it may end where it begins).
    const std::optional<size_t> data = size == 0 ? std::optional<size_t>(0) : RvaToOffset(image_, rva, size);
    if (!data) return Damaged(u"resource data outside the file");
    const auto begin = file_.begin() + static_cast<ptrdiff_t>(*data);
    out.push_back({.key = key, .code_page = LoadU32(file_, at + 8), .data = Bytes(begin, begin + size)});
    return {};
  }

  ByteView file_;
  const PeImage& image_;
  size_t root_;
  size_t limit_;
  std::set<uint32_t> tables_;
  std::set<uint32_t> data_entries_;
};

using Languages = std::map<uint16_t, const ResourceEntry*>;
using Names = std::map<ResourceName, Languages>;
using Types = std::map<ResourceName, Names>;

// Offsets of everything in a new section, in the order it is written: directories (root,
// types, names), name strings, data entries, data.
struct SectionLayout {
  std::map<const void*, uint32_t> directory;  // keyed by the Names or Languages map
  std::map<std::u16string, uint32_t> strings;
  std::map<const ResourceEntry*, uint32_t> data_entry;
  std::map<const ResourceEntry*, uint32_t> data;
  uint32_t size = 0;
};

uint32_t DirectorySize(size_t entries) { return static_cast<uint32_t>(kDirectoryHeader + entries * kDirectoryEntry); }

void PlaceString(const ResourceName& name, SectionLayout& layout) {
  if (!name.IsNamed() || layout.strings.count(name.text)) return;
  layout.strings[name.text] = layout.size;
  layout.size += static_cast<uint32_t>(2 + name.text.size() * 2);
}

SectionLayout PlanSection(const Types& types) {
  SectionLayout layout;
  layout.size = DirectorySize(types.size());
  for (const auto& [type, names] : types)
    layout.directory[&names] = layout.size, layout.size += DirectorySize(names.size());
  for (const auto& [type, names] : types) {
    for (const auto& [name, languages] : names)
      layout.directory[&languages] = layout.size, layout.size += DirectorySize(languages.size());
  }
  for (const auto& [type, names] : types) {
    PlaceString(type, layout);
    for (const auto& [name, languages] : names) PlaceString(name, layout);
  }
  std::vector<const ResourceEntry*> leaves;
  for (const auto& [type, names] : types) {
    for (const auto& [name, languages] : names) {
      for (const auto& [language, entry] : languages) leaves.push_back(entry);
    }
  }
  layout.size = static_cast<uint32_t>(AlignUp(layout.size, 4));
  for (const ResourceEntry* entry : leaves) layout.data_entry[entry] = layout.size, layout.size += kDataEntry;
  for (const ResourceEntry* entry : leaves) {
    layout.size = static_cast<uint32_t>(AlignUp(layout.size, 8));
    layout.data[entry] = layout.size;
    layout.size += static_cast<uint32_t>(entry->data.size());
  }
  layout.size = static_cast<uint32_t>(AlignUp(layout.size, 8));
  return layout;
}

uint32_t NameField(const ResourceName& name, const SectionLayout& layout) {
  return name.IsNamed() ? kHighBit | layout.strings.at(name.text) : name.id;
}

// One directory table: the header with its counts, then the entries in order.
template <typename Map, typename Target>
void WriteDirectory(Bytes& out, uint32_t at, const Map& children, const SectionLayout& layout, Target target) {
  uint16_t named = 0;
  for (const auto& [name, child] : children) named += name.IsNamed() ? 1 : 0;
  StoreU16(out, at + 12, named);
  StoreU16(out, at + 14, static_cast<uint16_t>(children.size() - named));
  uint32_t entry = at + kDirectoryHeader;
  for (const auto& [name, child] : children) {
    StoreU32(out, entry, NameField(name, layout));
    StoreU32(out, entry + 4, target(child));
    entry += kDirectoryEntry;
  }
}

void WriteLanguages(Bytes& out, uint32_t at, const Languages& languages, const SectionLayout& layout,
                    uint32_t section_rva) {
  StoreU16(out, at + 14, static_cast<uint16_t>(languages.size()));
  uint32_t entry = at + kDirectoryHeader;
  for (const auto& [language, resource] : languages) {
    const uint32_t data_entry = layout.data_entry.at(resource);
    StoreU32(out, entry, language);
    StoreU32(out, entry + 4, data_entry);
    StoreU32(out, data_entry, section_rva + layout.data.at(resource));
    StoreU32(out, data_entry + 4, static_cast<uint32_t>(resource->data.size()));
    StoreU32(out, data_entry + 8, resource->code_page);
    std::copy(resource->data.begin(), resource->data.end(), out.begin() + layout.data.at(resource));
    entry += kDirectoryEntry;
  }
}

}  // namespace

std::strong_ordering ResourceName::operator<=>(const ResourceName& other) const {
  if (IsNamed() != other.IsNamed()) return IsNamed() ? std::strong_ordering::less : std::strong_ordering::greater;
  if (IsNamed()) return text <=> other.text;
  return id <=> other.id;
}

Result<std::vector<ResourceEntry>> ReadResources(ByteView file, const PeImage& image) {
  std::vector<ResourceEntry> entries;
  const DataDirectory directory = ReadDataDirectory(file, image, kResourceDirectory);
  if (directory.rva == 0) return entries;
  const PeSection* section = SectionAt(image, directory.rva);
  const std::optional<size_t> root = RvaToOffset(image, directory.rva, kDirectoryHeader);
  if (section == nullptr || !root) return Damaged(u"the directory lies outside every section");
  TreeReader reader(file, image, *root, size_t{section->raw_pointer} + section->raw_size);
  if (Status read = reader.Read(entries); !read.Ok()) return read.TakeFailure();
  return entries;
}

Bytes BuildResourceSection(const std::vector<ResourceEntry>& entries, uint32_t section_rva) {
  Types types;
  for (const ResourceEntry& entry : entries) types[entry.key.type][entry.key.name][entry.key.language] = &entry;
  const SectionLayout layout = PlanSection(types);
  Bytes out(layout.size, 0);
  WriteDirectory(out, 0, types, layout, [&](const Names& names) { return kHighBit | layout.directory.at(&names); });
  for (const auto& [type, names] : types) {
    WriteDirectory(out, layout.directory.at(&names), names, layout,
                   [&](const Languages& languages) { return kHighBit | layout.directory.at(&languages); });
    for (const auto& [name, languages] : names)
      WriteLanguages(out, layout.directory.at(&languages), languages, layout, section_rva);
  }
  for (const auto& [text, at] : layout.strings) {
    StoreU16(out, at, static_cast<uint16_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) StoreU16(out, at + 2 + i * 2, text[i]);
  }
  return out;
}

std::vector<const ResourceEntry*> EntriesOfType(const std::vector<ResourceEntry>& entries, uint16_t type) {
  std::vector<const ResourceEntry*> found;
  for (const ResourceEntry& entry : entries) {
    if (!entry.key.type.IsNamed() && entry.key.type.id == type) found.push_back(&entry);
  }
  return found;
}

}  // namespace zev::brand
