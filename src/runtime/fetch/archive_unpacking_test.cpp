#include "runtime/fetch/archive_unpacking.h"

#include <gtest/gtest.h>

#include "support/archive_samples.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

UnpackResult Unpack(const TempDir& dir, const std::string& archive) {
  WriteFile(dir / "archive", archive);
  fs::create_directories(dir / "out");
  return UnpackArchive(PathText(dir / "archive"), PathText(dir / "out"), nullptr);
}

TEST(ArchiveUnpacking, WritesEveryEntryBelowTheFolderWithOnlyTheExecuteBit) {
  const std::vector<SampleEntry> entries = {
      {.name = "jre/", .kind = SampleEntry::kDirectory, .mode = 0700},
      {.name = "jre/bin/java", .data = "#!", .mode = 06777},  // folders the archive does not list are made
      {.name = "jre/release", .data = "JAVA_VERSION=\"17\"\n", .mode = 0666},
  };
  for (const bool zip : {false, true}) {
    SCOPED_TRACE(zip ? "zip" : "tar.gz");
    TempDir dir;
    const UnpackResult result = Unpack(dir, zip ? ZipOf(entries) : TarGzOf(entries));
    ASSERT_EQ(result.verdict, ArchiveVerdict::kComplete);
    EXPECT_EQ(result.entries, 3u);
    EXPECT_EQ(ReadFile(dir / "out" / "jre" / "bin" / "java"), "#!");
    EXPECT_EQ(ReadFile(dir / "out" / "jre" / "release"), "JAVA_VERSION=\"17\"\n");
#ifndef _WIN32
    // Set-user-id, set-group-id and the write bits of others never come from an archive.
    const auto java = fs::status(dir / "out" / "jre" / "bin" / "java").permissions();
    EXPECT_EQ(java & (fs::perms::set_uid | fs::perms::set_gid | fs::perms::others_write), fs::perms::none);
    EXPECT_NE(java & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(fs::status(dir / "out" / "jre" / "release").permissions() &
                  (fs::perms::owner_exec | fs::perms::others_write),
              fs::perms::none);
#endif
  }
}

TEST(ArchiveUnpacking, LinksOnLinuxOnly) {
  TempDir dir;
  const UnpackResult result = Unpack(dir, TarGzOf({{.name = "jre/lib/libjvm.so", .data = "ELF"},
                                                   {.name = "jre/legal", .data = "lib", .kind = SampleEntry::kLink}}));
#ifdef _WIN32
  EXPECT_EQ(result.verdict, ArchiveVerdict::kUnsafeLink);
#else
  ASSERT_EQ(result.verdict, ArchiveVerdict::kComplete);
  EXPECT_EQ(fs::read_symlink(dir / "out" / "jre" / "legal"), "lib");
#endif
}

TEST(ArchiveUnpacking, RefusesWhatItCannotWriteOrRead) {
  TempDir twice;
  EXPECT_EQ(Unpack(twice, ZipOf({{.name = "jre/a", .data = "1"}, {.name = "jre/a", .data = "2"}})).verdict,
            ArchiveVerdict::kNotWritten);
  EXPECT_EQ(ReadFile(twice / "out" / "jre" / "a"), "1") << "an existing file is never replaced";
  TempDir over_file;
  EXPECT_EQ(Unpack(over_file, ZipOf({{.name = "jre/a", .data = "1"}, {.name = "jre/a/b", .data = "2"}})).verdict,
            ArchiveVerdict::kNotWritten);
  TempDir neither;
  EXPECT_EQ(Unpack(neither, "neither zip nor gzip").verdict, ArchiveVerdict::kMalformed);
}

}  // namespace
}  // namespace zev::test
