// Helpers for the branding tests: small PE and ELF files laid out as the GNU linker lays
// out the launcher (a code section, the resources, a section after them, optionally a COFF
// symbol table), with resources like the launcher's.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "tools/brand/bytes.h"
#include "tools/brand/pe_image.h"
#include "tools/brand/resource_tree.h"
#include "tools/brand/version_info.h"

namespace zev::brand::testing {

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

inline ResourceName Id(uint16_t id) { return ResourceName{.id = id}; }

inline ResourceEntry Entry(uint16_t type, uint16_t name, uint16_t language, const std::string& data) {
  return {.key = {Id(type), Id(name), language}, .data = ToBytes(data)};
}

inline constexpr char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
    "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
    "    <security><requestedPrivileges>\n"
    "      <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\n"
    "    </requestedPrivileges></security>\n"
    "  </trustInfo>\n"
    "</assembly>\n";

inline VersionNode TextNode(std::u16string_view key, std::u16string_view text) {
  VersionNode node{.key = std::u16string(key), .is_text = true};
  for (char16_t unit : text) AppendU16(node.value, unit);
  AppendU16(node.value, 0);
  return node;
}

// A version resource like the launcher's: 1.0.0.0, US English strings, its translation.
inline Bytes SampleVersionInfo() {
  VersionNode root{.key = u"VS_VERSION_INFO", .value = Bytes(52, 0)};
  StoreU32(root.value, 0, 0xFEEF04BD);
  StoreU32(root.value, 4, 0x10000);
  StoreU32(root.value, 8, 0x10000);
  StoreU32(root.value, 16, 0x10000);
  VersionNode table{.key = u"040904b0",
                    .is_text = true,
                    .children = {TextNode(u"CompanyName", u"zevlaunch"),
                                 TextNode(u"FileDescription", u"Java application launcher"),
                                 TextNode(u"FileVersion", u"1.0.0"), TextNode(u"ProductName", u"zevlaunch"),
                                 TextNode(u"ProductVersion", u"1.0.0")}};
  root.children = {
      VersionNode{.key = u"StringFileInfo", .is_text = true, .children = {table}},
      VersionNode{.key = u"VarFileInfo",
                  .is_text = true,
                  .children = {VersionNode{.key = u"Translation", .value = Bytes{0x09, 0x04, 0xB0, 0x04}}}}};
  return *WriteVersionInfo(root);
}

// The resources every launcher has (its dialogs, string table blocks in two languages), a
// manifest and version information.
inline std::vector<ResourceEntry> LauncherResources() {
  std::vector<ResourceEntry> entries = {Entry(kTypeDialog, 201, 1031, "jre dialog de"),
                                        Entry(kTypeDialog, 201, 1033, "jre dialog en"),
                                        Entry(kTypeDialog, 231, 1033, "exception dialog"),
                                        Entry(kTypeString, 13, 1031, "strings 13 de"),
                                        Entry(kTypeString, 14, 1031, "strings 14 de"),
                                        Entry(kTypeString, 14, 1033, "strings 14 en"),
                                        Entry(kTypeManifest, 1, 0, kManifest)};
  entries.push_back({.key = {Id(kTypeVersion), Id(1), 0}, .data = SampleVersionInfo()});
  return entries;
}

struct SamplePeOptions {
  bool pe32 = false;
  std::vector<ResourceEntry> resources = LauncherResources();
  bool section_after_resources = true;  // as GNU ld puts .reloc after .rsrc
  bool symbols = false;                 // a COFF symbol table and string table after the sections
  uint32_t size_of_headers = 0x400;
  uint32_t security_directory_size = 0;  // a signature's size, 0 for an unsigned file
};

inline constexpr uint8_t kTrailingSectionByte = 0x5A;

// A PE file: ".text" at 0x1000, ".rsrc" at 0x2000, ".reloc" (filled with
// kTrailingSectionByte) after it, file alignment 0x200, section alignment 0x1000.
inline Bytes SamplePe(const SamplePeOptions& options = {}) {
  const size_t nt = 0x80, optional = nt + 24, optional_size = options.pe32 ? 224 : 240;
  const size_t table = optional + optional_size;
  const Bytes resources = BuildResourceSection(options.resources, 0x2000);
  const uint32_t resource_raw = static_cast<uint32_t>(AlignUp(resources.size(), 0x200));
  const uint32_t reloc_rva = static_cast<uint32_t>(0x2000 + AlignUp(resources.size(), 0x1000));
  const uint16_t sections = options.section_after_resources ? 3 : 2;
  Bytes file(options.size_of_headers, 0);
  file[0] = 'M', file[1] = 'Z';
  StoreU32(file, 0x3C, nt);
  StoreU32(file, nt, 0x00004550);
  StoreU16(file, nt + 4, options.pe32 ? 0x14C : 0x8664);
  StoreU16(file, nt + 6, sections);
  StoreU16(file, nt + 20, static_cast<uint16_t>(optional_size));
  StoreU16(file, nt + 22, 0x22);
  StoreU16(file, optional, options.pe32 ? 0x10B : 0x20B);
  StoreU32(file, optional + 16, 0x1000);  // entry point
  StoreU32(file, optional + 32, 0x1000);
  StoreU32(file, optional + 36, 0x200);
  StoreU32(file, optional + 56, options.section_after_resources ? reloc_rva + 0x1000 : reloc_rva);
  StoreU32(file, optional + 60, options.size_of_headers);
  StoreU16(file, optional + 68, 2);
  const size_t directories = optional + (options.pe32 ? 96 : 112);
  StoreU32(file, directories - 4, 16);
  StoreU32(file, directories + 8 * kResourceDirectory, 0x2000);
  StoreU32(file, directories + 8 * kResourceDirectory + 4, static_cast<uint32_t>(resources.size()));
  auto section = [&](int index, const char* name, uint32_t rva, uint32_t size, uint32_t raw, uint32_t flags) {
    const size_t at = table + index * kSectionHeaderSize;
    std::copy_n(name, std::char_traits<char>::length(name), file.begin() + at);
    StoreU32(file, at + 8, size), StoreU32(file, at + 12, rva),
        StoreU32(file, at + 16, static_cast<uint32_t>(AlignUp(size, 0x200)));
    StoreU32(file, at + 20, raw), StoreU32(file, at + 36, flags);
  };
  section(0, ".text", 0x1000, 0x10, options.size_of_headers, 0x60000020);
  section(1, ".rsrc", 0x2000, static_cast<uint32_t>(resources.size()), options.size_of_headers + 0x200, 0x40000040);
  if (options.section_after_resources)
    section(2, ".reloc", reloc_rva, 0x200, options.size_of_headers + 0x200 + resource_raw, 0x42000040);
  file.resize(options.size_of_headers + 0x200, 0);
  file[options.size_of_headers] = 0xC3;  // ret
  AppendBytes(file, resources);
  PadTo(file, 0x200);
  if (options.section_after_resources) file.resize(file.size() + 0x200, kTrailingSectionByte);
  if (options.symbols) {
    StoreU32(file, nt + 12, static_cast<uint32_t>(file.size()));
    StoreU32(file, nt + 16, 2);
    file.resize(file.size() + 36, 0x11);
    AppendU32(file, 4 + 8);
    AppendBytes(file, ToBytes(std::string(".debug_x", 8)));
  }
  if (options.security_directory_size != 0) {
    StoreU32(file, directories + 8 * kSecurityDirectory, static_cast<uint32_t>(file.size()));
    StoreU32(file, directories + 8 * kSecurityDirectory + 4, options.security_directory_size);
    file.resize(file.size() + options.security_directory_size, 0x33);
  }
  return file;
}

// A Linux launcher as far as branding looks at it: an ELF header and the launcher's key
// name in UTF-16.
inline Bytes SampleElf(bool names_embedded_jar = true) {
  Bytes file(64, 0);
  const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::copy(std::begin(ident), std::end(ident), file.begin());
  StoreU16(file, 52, 64);  // e_ehsize
  for (char16_t unit : std::u16string_view(names_embedded_jar ? u"Embedded Jar" : u"Something else"))
    AppendU16(file, unit);
  // A program header covers the text, so the image ends after it.
  const size_t text_end = file.size();
  StoreU64(file, 32, file.size());
  file.resize(file.size() + 56, 0);
  StoreU16(file, 54, 56), StoreU16(file, 56, 1);
  StoreU32(file, text_end, 1);
  StoreU64(file, text_end + 32, text_end);
  return file;
}

}  // namespace zev::brand::testing
