// The resource section writer and the checksum, checked by Windows itself: the loader reads
// the written resources, imagehlp computes the checksum.
#include <gtest/gtest.h>

#include <tuple>

#include "os/library.h"
#include "os/win32.h"
#include "support/resources_win.h"
#include "support/test_support.h"
#include "tools/brand/brand_testing.h"
#include "tools/brand/resource_section.h"

namespace zev::brand {
namespace {

using namespace testing;
using test::U8;

std::wstring LoaderName(const ResourceName& name) {
  return name.IsNamed() ? std::wstring(name.text.begin(), name.text.end()) : test::ResourceNumber(name.id);
}

// The written entries must be exactly what the loader's enumeration finds.
void ExpectSame(const std::vector<test::LoadedResource>& loaded, const std::vector<ResourceEntry>& written) {
  std::vector<test::LoadedResource> expected;
  for (const ResourceEntry& entry : written) {
    expected.push_back(
        {LoaderName(entry.key.type), LoaderName(entry.key.name), entry.key.language, ToText(entry.data)});
  }
  std::sort(expected.begin(), expected.end(), [](const test::LoadedResource& a, const test::LoadedResource& b) {
    return std::tie(a.type, a.name, a.language) < std::tie(b.type, b.name, b.language);
  });
  ASSERT_EQ(loaded.size(), expected.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_TRUE(loaded[i] == expected[i])
        << "entry " << i << " of type " << std::string(expected[i].type.begin(), expected[i].type.end());
  }
}

// The launcher's sections without the symbol table, as branding hands them to the writer.
Bytes LauncherSections() {
  Bytes file = ToBytes(test::ReadFile(test::LauncherBinary()));
  const Result<PeImage> image = ReadPeImage(file);
  EXPECT_TRUE(image.Ok());
  file.resize(image->sections_end);
  StoreU32(file, image->SymbolPointerOffset(), 0);
  StoreU32(file, image->SymbolCountOffset(), 0);
  return file;
}

TEST(ResourceSectionWin, TheLoaderReadsWhatTheWriterWroteIntoTheLauncher) {
  test::TempDir folder;
  Bytes file = LauncherSections();
  const Result<PeImage> image = ReadPeImage(file);
  ASSERT_TRUE(image.Ok());
  std::vector<ResourceEntry> entries = *ReadResources(file, *image);
  ASSERT_GT(entries.size(), 20u);
  ExpectSame(test::LoadResources(test::LauncherBinary()), entries);
  entries.push_back(
      {.key = {ResourceName{.text = u"PNG"}, ResourceName{.text = u"LOGO"}, 1031}, .data = ToBytes("named")});
  entries.push_back(Entry(kTypeIcon, 9, 0, std::string(70000, 'i')));
  std::sort(entries.begin(), entries.end(),
            [](const ResourceEntry& a, const ResourceEntry& b) { return a.key < b.key; });
  for (const char* step : {"a new last section", "the last section rewritten"}) {
    SCOPED_TRACE(step);
    Result<Bytes> written = ReplaceResourceSection(file, entries);
    ASSERT_TRUE(written.Ok()) << U8(written.Error());
    test::WriteFile(folder / "written.exe", ToText(*written));
    ExpectSame(test::LoadResources(folder / "written.exe"), entries);
    file = *written;
    entries.pop_back();
  }
}

TEST(ResourceSectionWin, SamplesOfBothWidthsLoad) {
  test::TempDir folder;
  for (bool pe32 : {false, true}) {
    SCOPED_TRACE(pe32 ? "PE32" : "PE32+");
    std::vector<ResourceEntry> entries = LauncherResources();
    std::sort(entries.begin(), entries.end(),
              [](const ResourceEntry& a, const ResourceEntry& b) { return a.key < b.key; });
    const Result<Bytes> written = ReplaceResourceSection(SamplePe({.pe32 = pe32}), entries);
    ASSERT_TRUE(written.Ok());
    test::WriteFile(folder / "sample.exe", ToText(*written));
    ExpectSame(test::LoadResources(folder / "sample.exe"), entries);
  }
}

TEST(ResourceSectionWin, TheChecksumIsTheOneImagehlpComputes) {
  using MapFileAndCheckSum = DWORD(WINAPI*)(PCWSTR, PDWORD, PDWORD);
  HMODULE imagehlp = ::LoadLibraryExW(L"imagehlp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(imagehlp, nullptr);
  const auto map_and_sum = os::LookupFunction<MapFileAndCheckSum>(imagehlp, "MapFileAndCheckSumW");
  ASSERT_NE(map_and_sum, nullptr);
  test::TempDir folder;
  Bytes launcher = ToBytes(test::ReadFile(test::LauncherBinary()));
  Bytes odd = SamplePe({.pe32 = true});
  odd.push_back(0x42);  // an odd length
  for (const Bytes& file : {launcher, SamplePe(), odd}) {
    test::WriteFile(folder / "file.exe", ToText(file));
    DWORD stored = 0, computed = 0;
    ASSERT_EQ(map_and_sum((folder / "file.exe").c_str(), &stored, &computed), 0u);
    const Result<PeImage> image = ReadPeImage(file);
    ASSERT_TRUE(image.Ok());
    EXPECT_EQ(ComputePeChecksum(file, image->ChecksumOffset()), computed) << file.size();
  }
  ::FreeLibrary(imagehlp);
}

}  // namespace
}  // namespace zev::brand
