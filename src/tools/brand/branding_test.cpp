#include "tools/brand/branding.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/brand_samples.h"
#include "support/test_support.h"
#include "tools/brand/brand_testing.h"
#include "tools/brand/elf_image.h"
#include "tools/brand/manifest.h"
#include "tools/brand/resource_section.h"
#include "util/pe_header.h"

namespace zev::brand {
namespace {

using namespace testing;
using test::U16;
using test::U8;

const std::vector<std::pair<std::string, std::string>> kJarFiles = {
    {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"}, {"app/Main.class", "\xCA\xFE\xBA\xBE main"}};
const std::vector<std::pair<std::string, std::string>> kOtherJarFiles = {{"other/Tool.class", "\xCA\xFE\xBA\xBE tool"}};

Jar MakeJar(const std::vector<std::pair<std::string, std::string>>& files, bool zip64 = false) {
  return *ReadJar(ToBytes(test::EncodeZip(files, zip64)));
}

std::vector<IconImage> Icon(const std::vector<test::IconSample>& samples) {
  return *ReadIconFile(ToBytes(test::EncodeIcon(samples)));
}

BrandInputs FullBranding() {
  BrandInputs inputs;
  inputs.resources.icon = Icon(test::BrandTestIcon());
  inputs.resources.version_strings = {{u"ProductName", U16("Grüße App")}, {u"Comments", u"branded"}};
  inputs.resources.file_version = {{u"2.5.0.7", {2, 5, 0, 7}}};
  inputs.resources.product_version = {{u"2.5", {2, 5, 0, 0}}};
  inputs.resources.execution_level = "requireAdministrator";
  inputs.jar = MakeJar(kJarFiles);
  return inputs;
}

struct Branded {
  Bytes file;
  PeImage image;
  std::vector<ResourceEntry> resources;
};

class Branding : public ::testing::Test {
 protected:
  Result<Bytes> Brand(const Bytes& file, const BrandInputs& inputs) {
    return BrandExecutable(file, inputs, test::PathText(target_));
  }

  // Brands and reads the result; the test fails when branding does.
  Branded BrandAndRead(const Bytes& file, const BrandInputs& inputs) {
    Result<Bytes> branded = Brand(file, inputs);
    EXPECT_TRUE(branded.Ok()) << U8(branded.Error());
    if (!branded.Ok()) return {};
    Result<PeImage> image = ReadPeImage(*branded);
    EXPECT_TRUE(image.Ok()) << U8(image.Error());
    Result<std::vector<ResourceEntry>> resources = ReadResources(*branded, *image);
    EXPECT_TRUE(resources.Ok());
    return {*branded, *image, resources.Ok() ? *resources : std::vector<ResourceEntry>{}};
  }

  test::TempDir folder_;
  test::fs::path target_ = folder_ / "app.exe";
};

const ResourceEntry* Find(const std::vector<ResourceEntry>& entries, uint16_t type, uint16_t name) {
  for (const ResourceEntry& entry : entries) {
    if (entry.key.type == Id(type) && entry.key.name == Id(name)) return &entry;
  }
  return nullptr;
}

size_t CountOfType(const std::vector<ResourceEntry>& entries, uint16_t type) {
  return EntriesOfType(entries, type).size();
}

TEST_F(Branding, EverythingAsAskedAndEverythingElseAsItWas) {
  for (bool pe32 : {false, true}) {
    SCOPED_TRACE(pe32 ? "PE32" : "PE32+");
    const Bytes original = SamplePe({.pe32 = pe32, .symbols = true});
    const Branded branded = BrandAndRead(original, FullBranding());
    ASSERT_FALSE(branded.resources.empty());
    for (const ResourceEntry& entry : LauncherResources()) {
      if (entry.key.type == Id(kTypeVersion) || entry.key.type == Id(kTypeManifest)) continue;
      const ResourceEntry* kept = Find(branded.resources, entry.key.type.id, entry.key.name.id);
      ASSERT_NE(kept, nullptr);
      EXPECT_TRUE(std::any_of(branded.resources.begin(), branded.resources.end(),
                              [&](const ResourceEntry& e) { return e.key == entry.key && e.data == entry.data; }))
          << "type " << entry.key.type.id << " name " << entry.key.name.id << " language " << entry.key.language;
    }
    const std::vector<IconImage> icon = Icon(test::BrandTestIcon());
    const ResourceEntry* group = Find(branded.resources, kTypeGroupIcon, 1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->data, BuildIconGroup(icon, 1));
    for (uint16_t id = 1; id <= 4; ++id) {
      const ResourceEntry* image = Find(branded.resources, kTypeIcon, id);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->data, icon[id - 1].data);
    }
    const Result<VersionNode> version = ReadVersionInfo(Find(branded.resources, kTypeVersion, 1)->data);
    ASSERT_TRUE(version.Ok());
    EXPECT_EQ(VersionString(*version, u"ProductName"), U16("Grüße App"));
    EXPECT_EQ(VersionString(*version, u"Comments"), u"branded");
    EXPECT_EQ(VersionString(*version, u"FileVersion"), u"2.5.0.7");
    EXPECT_EQ(VersionString(*version, u"ProductVersion"), u"2.5");
    EXPECT_EQ(VersionString(*version, u"CompanyName"), u"zevlaunch") << "a string not given stays";
    EXPECT_EQ(GetFixedVersion(*version, FixedVersion::kFile), (VersionNumber{2, 5, 0, 7}));
    EXPECT_EQ(GetFixedVersion(*version, FixedVersion::kProduct), (VersionNumber{2, 5, 0, 0}));
    const ResourceEntry* manifest = Find(branded.resources, kTypeManifest, 1);
    EXPECT_EQ(ExecutionLevel(ToText(manifest->data)), "requireAdministrator");

    const Result<PeImage> before = ReadPeImage(original);
    ASSERT_NE(branded.image.symbols_begin, 0u);
    EXPECT_TRUE(std::equal(original.begin() + before->symbols_begin, original.begin() + before->symbols_end,
                           branded.file.begin() + branded.image.symbols_begin,
                           branded.file.begin() + branded.image.symbols_end))
        << "the symbol table follows the sections";
    EXPECT_EQ(LoadU32(branded.file, branded.image.ChecksumOffset()),
              ComputePeChecksum(branded.file, branded.image.ChecksumOffset()));
    const test::ZipCheck jar = test::CheckZipOffsets(ToText(branded.file));
    EXPECT_EQ(jar.fault, std::nullopt);
    EXPECT_EQ(jar.names, (std::vector<std::string>{"META-INF/MANIFEST.MF", "app/Main.class"}));
    EXPECT_EQ(jar.start, branded.image.image_end) << "the jar's offsets count from its own start";
    const Bytes jar_bytes = MakeJar(kJarFiles).bytes;
    EXPECT_TRUE(std::equal(branded.file.begin() + branded.image.image_end, branded.file.end(), jar_bytes.begin(),
                           jar_bytes.end()))
        << "the jar is appended byte for byte";
  }
}

// Branding a file that an earlier version embedded its jar in (offsets counted from the
// file's start) leaves the jar in the form a signature cannot break.
TEST_F(Branding, AJarEmbeddedWithAbsoluteOffsetsBeforeIsAppendedAsItIs) {
  const Jar jar = MakeJar(kJarFiles, true);
  Bytes file = SamplePe();
  const Result<Bytes> absolute = PlaceZip(jar.bytes, jar.layout, file.size());
  ASSERT_TRUE(absolute.Ok());
  AppendBytes(file, *absolute);
  ASSERT_EQ(test::CheckZipOffsets(ToText(file)).start, 0u) << "the earlier layout";
  BrandInputs icon_only;
  icon_only.resources.icon = Icon({{.size = 16}});
  const Branded branded = BrandAndRead(file, icon_only);
  EXPECT_TRUE(std::equal(branded.file.begin() + branded.image.image_end, branded.file.end(), jar.bytes.begin(),
                         jar.bytes.end()));
  const test::ZipCheck check = test::CheckZipOffsets(ToText(branded.file) + std::string(3000, '\x30'));
  EXPECT_EQ(check.fault, std::nullopt) << "a signature's bytes behind the jar";
  EXPECT_EQ(check.start, branded.image.image_end);
}

TEST_F(Branding, BrandingAgainReplacesTheIconAndKeepsTheEmbeddedJarLast) {
  const Branded first = BrandAndRead(SamplePe(), FullBranding());
  BrandInputs smaller;
  smaller.resources.icon = Icon({{.size = 24}, {.size = 64, .png = true}});
  const Branded second = BrandAndRead(first.file, smaller);
  EXPECT_EQ(CountOfType(second.resources, kTypeIcon), 2u) << "the images of the old icon went";
  EXPECT_EQ(CountOfType(second.resources, kTypeGroupIcon), 1u);
  EXPECT_EQ(IconIdsOfGroup(Find(second.resources, kTypeGroupIcon, 1)->data), (std::vector<uint16_t>{1, 2}));
  const test::ZipCheck jar = test::CheckZipOffsets(ToText(second.file));
  EXPECT_EQ(jar.fault, std::nullopt);
  EXPECT_EQ(jar.names.size(), 2u);
  EXPECT_EQ(second.file.size(), second.image.image_end + MakeJar(kJarFiles).bytes.size()) << "the jar once, at the end";

  BrandInputs other_jar;
  other_jar.jar = MakeJar(kOtherJarFiles, true);
  const Branded third = BrandAndRead(second.file, other_jar);
  EXPECT_EQ(test::CheckZipOffsets(ToText(third.file)).names, (std::vector<std::string>{"other/Tool.class"}));
  EXPECT_EQ(third.file.size(), third.image.image_end + other_jar.jar->bytes.size());
  EXPECT_EQ(CountOfType(third.resources, kTypeIcon), 2u) << "a jar alone leaves the resources";
}

TEST_F(Branding, AnIconImageThatAnotherGroupUsesStays) {
  SamplePeOptions options;
  const std::vector<IconImage> old = Icon({{.size = 16}, {.size = 32}});
  options.resources.push_back({.key = {Id(kTypeGroupIcon), Id(1), 0}, .data = BuildIconGroup(old, 1)});
  options.resources.push_back({.key = {Id(kTypeGroupIcon), Id(2), 0}, .data = BuildIconGroup(old, 2)});
  for (uint16_t id : {1, 2, 3}) options.resources.push_back(Entry(kTypeIcon, id, 0, "old image " + std::to_string(id)));
  BrandInputs inputs;
  inputs.resources.icon = Icon(test::BrandTestIcon());
  const Branded branded = BrandAndRead(SamplePe(options), inputs);
  std::vector<uint16_t> icons;
  for (const ResourceEntry* icon : EntriesOfType(branded.resources, kTypeIcon)) icons.push_back(icon->key.name.id);
  EXPECT_EQ(icons, (std::vector<uint16_t>{2, 3, 4, 5, 6, 7})) << "1 went, 2 and 3 serve group 2, the new ones follow";
  EXPECT_EQ(IconIdsOfGroup(Find(branded.resources, kTypeGroupIcon, 1)->data), (std::vector<uint16_t>{4, 5, 6, 7}));
  EXPECT_EQ(IconIdsOfGroup(Find(branded.resources, kTypeGroupIcon, 2)->data), (std::vector<uint16_t>{2, 3}));
}

TEST_F(Branding, TheLinuxLauncherTakesAJarAndAnotherInItsPlace) {
  const Bytes elf = SampleElf();
  BrandInputs inputs;
  inputs.jar = MakeJar(kJarFiles);
  const Result<Bytes> once = Brand(elf, inputs);
  ASSERT_TRUE(once.Ok()) << U8(once.Error());
  EXPECT_TRUE(std::equal(elf.begin(), elf.end(), once->begin()));
  EXPECT_EQ(test::CheckZipOffsets(ToText(*once)).fault, std::nullopt);
  EXPECT_EQ(test::CheckZipOffsets(ToText(*once)).start, elf.size());
  inputs.jar = MakeJar(kOtherJarFiles);
  const Result<Bytes> twice = Brand(*once, inputs);
  ASSERT_TRUE(twice.Ok()) << U8(twice.Error());
  EXPECT_EQ(twice->size(), elf.size() + inputs.jar->bytes.size());
  EXPECT_EQ(test::CheckZipOffsets(ToText(*twice)).names, (std::vector<std::string>{"other/Tool.class"}));
  EXPECT_EQ(*ElfImageEnd(*twice), elf.size());
}

// GUI -> console -> GUI: the subsystem field is all that changes, apart from the checksum,
// which is right every time; an embedded jar and the symbols stay where they were.
TEST_F(Branding, TheSubsystemTurnsBothWaysAndNothingElseChanges) {
  for (bool pe32 : {false, true}) {
    SCOPED_TRACE(pe32 ? "PE32" : "PE32+");
    BrandInputs with_jar;
    with_jar.jar = MakeJar(kJarFiles);
    const Result<Bytes> original = Brand(SamplePe({.pe32 = pe32, .symbols = true}), with_jar);
    ASSERT_TRUE(original.Ok()) << U8(original.Error());
    const size_t field = *PeSubsystemOffset(*original);
    const size_t checksum = ReadPeImage(*original)->ChecksumOffset();
    BrandInputs console, windows;
    console.subsystem = kPeSubsystemWindowsConsole;
    windows.subsystem = kPeSubsystemWindowsGui;
    const Result<Bytes> turned = Brand(*original, console);
    ASSERT_TRUE(turned.Ok()) << U8(turned.Error());
    const Result<Bytes> back = Brand(*turned, windows);
    ASSERT_TRUE(back.Ok()) << U8(back.Error());
    EXPECT_EQ(PeSubsystem(*turned), std::optional<uint16_t>(kPeSubsystemWindowsConsole));
    EXPECT_EQ(PeSubsystem(*back), PeSubsystem(*original));
    for (const Bytes* file : {&*turned, &*back}) {
      ASSERT_EQ(file->size(), original->size());
      EXPECT_EQ(LoadU32(*file, checksum), ComputePeChecksum(*file, checksum));
      for (size_t at = 0; at < file->size(); ++at) {
        if (at == field || (at >= checksum && at < checksum + 4)) continue;
        ASSERT_EQ((*file)[at], (*original)[at]) << "byte " << at;
      }
    }
    EXPECT_EQ(*back, *original) << "the checksum of the original comes back with its subsystem";
  }
}

TEST_F(Branding, TheLinuxLauncherHasNoSubsystemToTurn) {
  BrandInputs console;
  console.subsystem = kPeSubsystemWindowsConsole;
  const Result<Bytes> result = Brand(SampleElf(), console);
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(U8(result.Error()).find("the subsystem belongs to Windows executables"), std::string::npos)
      << U8(result.Error());
}

TEST_F(Branding, RefusesWhatIsNoLauncherOrCannotBeBranded) {
  BrandInputs icon_only;
  icon_only.resources.icon = Icon({{.size = 16}});
  BrandInputs level_only;
  level_only.resources.execution_level = "asInvoker";
  BrandInputs jar_only;
  jar_only.jar = MakeJar(kJarFiles);
  Bytes damaged = SamplePe();
  StoreU32(damaged, 0x80 + 24 + 240 + 40 + 16, 0x100000);  // .rsrc raw size beyond the end
  Bytes garbage_after = SamplePe();
  AppendBytes(garbage_after, ToBytes("some bytes that are no jar"));
  std::vector<ResourceEntry> without_manifest = LauncherResources();
  std::erase_if(without_manifest, [](const ResourceEntry& e) { return e.key.type == Id(kTypeManifest); });
  struct Case {
    Bytes file;
    const BrandInputs* inputs = nullptr;
    const char* reason = "";
  };
  const Case cases[] = {
      {.file = ToBytes("just a text file"), .inputs = &jar_only, .reason = "not an executable"},
      {.file = SampleElf(false), .inputs = &jar_only, .reason = "not the zevlaunch launcher"},
      {.file = SampleElf(), .inputs = &icon_only, .reason = "only --embed-jar applies"},
      {.file = SamplePe({.resources = {Entry(kTypeDialog, 201, 0, "x")}}),
       .inputs = &icon_only,
       .reason = "not the zevlaunch launcher"},
      {.file = SamplePe({.security_directory_size = 64}), .inputs = &icon_only, .reason = "signed"},
      {.file = garbage_after, .inputs = &jar_only, .reason = "26 bytes after its image that are no embedded jar"},
      {.file = damaged, .inputs = &icon_only, .reason = "damaged PE file"},
      {.file = SamplePe({.resources = without_manifest}), .inputs = &level_only, .reason = "no application manifest"},
  };
  for (const Case& c : cases) {
    const Result<Bytes> result = Brand(c.file, *c.inputs);
    ASSERT_FALSE(result.Ok()) << c.reason;
    EXPECT_NE(U8(result.Error()).find(c.reason), std::string::npos) << U8(result.Error());
  }
  EXPECT_EQ(std::distance(test::fs::directory_iterator(folder_.Path()), test::fs::directory_iterator()), 0)
      << "no scratch file is left behind";
}

// Fields that lie about the file, each as fuzzing found it: refused with a reason, never a
// crash, an endless padding or an output the command would refuse itself.
TEST_F(Branding, RefusesFieldsThatLieAboutTheFile) {
  const Bytes sample = SamplePe();
  const PeImage image = *ReadPeImage(sample);
  const size_t optional = image.optional_header;
  const size_t resources = image.sections[1].header_offset;
  Bytes headers_past_end = sample;
  StoreU32(headers_past_end, optional + 60, static_cast<uint32_t>(sample.size() + 0x10000));
  Bytes huge_alignment = SamplePe({.section_after_resources = false});
  StoreU32(huge_alignment, optional + 36, 0x40000000);
  Bytes odd_alignment = sample;
  StoreU32(odd_alignment, optional + 36, 0x300);
  Bytes overlapping = sample;
  StoreU32(overlapping, resources + 8, 1u << 20);  // .rsrc reaches over .reloc in memory
  std::vector<ResourceEntry> twice = LauncherResources();
  twice.push_back(Entry(kTypeDialog, 232, 1033, "other"));
  Bytes duplicate = SamplePe({.resources = twice});
  {
    // The new dialog's name entry gets the id of the one before it.
    const size_t section = image.sections[1].raw_pointer;
    for (size_t at = section; at + 8 <= duplicate.size(); at += 2) {
      if (LoadU32(duplicate, at) == 232 && (LoadU32(duplicate, at + 4) & 0x80000000u)) {
        StoreU32(duplicate, at, 231);
        break;
      }
    }
  }
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  };
  const Case cases[] = {
      {"SizeOfHeaders past the end", headers_past_end, "headers beyond the end"},
      {"FileAlignment of 1 GiB", huge_alignment, "impossible alignment"},
      {"FileAlignment no power of two", odd_alignment, "impossible alignment"},
      {"sections that overlap in memory", overlapping, "overlap"},
      {"one resource id twice", duplicate, "twice in one table"},
  };
  BrandInputs inputs;
  inputs.resources.version_strings = {{u"Comments", u"branded"}};
  BrandInputs jar_only;
  jar_only.jar = MakeJar(kJarFiles);
  // The ELF header, the key name the command looks for, and a section table of two 1-byte
  // entries at the very end: fields were read past the file's end.
  Bytes short_entries = SampleElf();
  short_entries.resize(64 + 24);
  const size_t table = short_entries.size();
  short_entries.resize(table + 2, 0);
  StoreU64(short_entries, 32, 0), StoreU16(short_entries, 56, 0);
  StoreU64(short_entries, 40, table), StoreU16(short_entries, 58, 1), StoreU16(short_entries, 60, 2);
  const Result<Bytes> elf = Brand(short_entries, jar_only);
  ASSERT_FALSE(elf.Ok());
  EXPECT_NE(U8(elf.Error()).find("damaged ELF file"), std::string::npos) << U8(elf.Error());
  for (const Case& c : cases) {
    const Result<Bytes> result = Brand(c.file, inputs);
    ASSERT_FALSE(result.Ok()) << c.what;
    EXPECT_NE(U8(result.Error()).find(c.reason), std::string::npos) << c.what << ": " << U8(result.Error());
  }
}

// An optional header with fewer data directories than the resources' entry: the new
// section's entry would have gone over the section table (the image then read as damaged).
TEST_F(Branding, ANewResourceSectionNeedsTheResourcesDirectoryEntry) {
  Bytes few_directories = SamplePe();
  const PeImage image = *ReadPeImage(few_directories);
  StoreU32(few_directories, image.directories - 4, 2);
  ASSERT_TRUE(ReadPeImage(few_directories).Ok());
  const Result<Bytes> result = ReplaceResourceSection(few_directories, LauncherResources());
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(U8(result.Error()).find("no resource directory entry"), std::string::npos) << U8(result.Error());
}

}  // namespace
}  // namespace zev::brand
