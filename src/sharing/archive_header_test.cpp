#include "sharing/archive_header.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/archive_image.h"

namespace zev::test {
namespace {

// The check is given the file's first bytes and its size, as the launcher reads them.
bool Check(const std::string& file, ArchiveKind kind) {
  return IsCompleteArchive(std::string_view(file).substr(0, kArchiveHeaderBytes), file.size(), kind);
}

TEST(ArchiveHeader, CompleteArchivesOfEachLayoutAndKind) {
  for (const int32_t version : {13, 17, 18, 19, 21, 24, 25, 26}) {
    EXPECT_TRUE(Check(ArchiveImage(version, false), ArchiveKind::kDynamic)) << version;
    EXPECT_TRUE(Check(ArchiveImage(version, true), ArchiveKind::kStatic)) << version;
    EXPECT_TRUE(Check(ArchiveImage(version, false, 1 << 20), ArchiveKind::kDynamic)) << version;
    // A dynamic archive is no ahead-of-time cache, and the other way round.
    EXPECT_FALSE(Check(ArchiveImage(version, false), ArchiveKind::kStatic)) << version;
    EXPECT_FALSE(Check(ArchiveImage(version, true), ArchiveKind::kDynamic)) << version;
  }
}

TEST(ArchiveHeader, GarbageAndDamage) {
  using Damage = std::function<void(std::string&)>;
  struct Case {
    const char* name = "";
    int32_t runtime = 17;
    Damage damage;
    bool complete = false;
  };
  const Case cases[] = {
      {.name = "intact", .damage = [](std::string&) {}, .complete = true},
      {.name = "empty file", .damage = [](std::string& f) { f.clear(); }},
      {.name = "a few bytes", .damage = [](std::string& f) { f.resize(10); }},
      {.name = "text", .damage = [](std::string& f) { f = std::string(20000, 'x'); }},
      {.name = "zeros where the header is (a write that never reached its end)",
       .damage = [](std::string& f) { std::fill(f.begin(), f.begin() + 4096, '\0'); }},
      {.name = "cut in the last region, JDK 17", .damage = [](std::string& f) { f.resize(f.size() - 1); }},
      {.name = "cut in the first region, JDK 17", .damage = [](std::string& f) { f.resize(6000); }},
      {.name = "cut after the header, JDK 17", .damage = [](std::string& f) { f.resize(4096); }},
      {.name = "cut in the last region, JDK 25",
       .runtime = 25,
       .damage = [](std::string& f) { f.resize(f.size() - 1); }},
      {.name = "cut in the first region, JDK 25", .runtime = 25, .damage = [](std::string& f) { f.resize(6000); }},
      {.name = "header larger than the file, JDK 21",
       .runtime = 21,
       .damage = [](std::string& f) { PutLittle(f, 12, f.size() + 1, 4); }},
      {.name = "header size below the generic header, JDK 25",
       .runtime = 25,
       .damage = [](std::string& f) { PutLittle(f, 12, 8, 4); }},
      {.name = "no region holds data, JDK 17",
       .damage = [](std::string& f) { std::fill(f.begin() + 16, f.begin() + 16 + 7 * 72, '\0'); }},
      {.name = "a region before the header ends, JDK 25",
       .runtime = 25,
       .damage = [](std::string& f) { PutLittle(f, 24 + 24, 8, 8); }},
      {.name = "a region offset beyond 64 bits' reach",
       .runtime = 25,
       .damage = [](std::string& f) { PutLittle(f, 24 + 96 + 24, ~0ull - 10, 8); }},
      {.name = "version 0", .damage = [](std::string& f) { PutLittle(f, 8, 0, 4); }},
      {.name = "negative version", .damage = [](std::string& f) { PutLittle(f, 8, 0xFFFFFFFF, 4); }},
      // A layout the launcher does not know is judged by its magic and header size: the
      // JDK 21 layout, cut short, passes.
      {.name = "unknown layout, cut short",
       .runtime = 21,
       .damage = [](std::string& f) { f.resize(6000); },
       .complete = true},
  };
  for (const Case& c : cases) {
    std::string file = ArchiveImage(c.runtime, false);
    c.damage(file);
    EXPECT_EQ(Check(file, ArchiveKind::kDynamic), c.complete) << c.name;
  }
}

// A header read only in part (a file that grew after its size was taken is not trusted).
TEST(ArchiveHeader, StartLongerThanTheFileIsNoArchive) {
  const std::string file = ArchiveImage(17, false);
  EXPECT_FALSE(IsCompleteArchive(file, file.size() - 100, ArchiveKind::kDynamic));
}

}  // namespace
}  // namespace zev::test
