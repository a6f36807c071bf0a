#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/archive_samples.h"
#include "support/test_support.h"
#include "util/tar_reader.h"
#include "util/zip_reader.h"

namespace zev::test {
namespace {

class MemoryBytes : public RandomAccessBytes, public SequentialBytes {
 public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    if (size > 0) std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
  }
  std::optional<size_t> Read(void* buffer, size_t size) override {
    const size_t piece = std::min(size, bytes_.size() - at_);
    if (piece > 0) std::memcpy(buffer, bytes_.data() + at_, piece);
    at_ += piece;
    return piece;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// What a reader handed over, one line per entry: kind, path, mode and data or target.
class Recorder : public ArchiveReceiver {
 public:
  bool BeginEntry(const ArchiveEntry& entry) override {
    const char kind = entry.kind == ArchiveEntryKind::kFile        ? 'f'
                      : entry.kind == ArchiveEntryKind::kDirectory ? 'd'
                                                                   : 'l';
    lines.push_back(std::string(1, kind) + " " + entry.path + (entry.executable ? " x" : "") +
                    (entry.kind == ArchiveEntryKind::kLink ? " -> " + entry.link_target : ""));
    return refuse_after < 0 || static_cast<int>(lines.size()) <= refuse_after;
  }
  bool Data(const char* bytes, size_t size) override {
    data.append(bytes, size);
    return true;
  }
  // Short data is shown as it is, long data by its size and its pieces' count.
  bool EndEntry() override {
    if (!data.empty()) lines.back() += " " + (data.size() <= 16 ? data : "<" + std::to_string(data.size()) + " bytes>");
    data.clear();
    return true;
  }

  std::vector<std::string> lines;
  std::string data;
  int refuse_after = -1;
};

constexpr ArchiveLimits kLimits{.max_bytes = 1 << 20, .max_entries = 100, .links_allowed = true};

enum class Format { kZip, kTarGz };

ArchiveVerdict Read(Format format, const std::vector<SampleEntry>& entries, Recorder& recorder,
                    const ArchiveLimits& limits = kLimits) {
  MemoryBytes bytes(format == Format::kZip ? ZipOf(entries) : TarGzOf(entries));
  return format == Format::kZip ? ReadZipArchive(bytes, limits, recorder) : ReadTarGzArchive(bytes, limits, recorder);
}

const Format kFormats[] = {Format::kZip, Format::kTarGz};

TEST(ArchiveReaders, HandOverEveryKindOfEntryInOrder) {
  const std::vector<SampleEntry> entries = {
      {.name = "jre/", .kind = SampleEntry::kDirectory, .mode = 0755},
      {.name = "jre/bin/", .kind = SampleEntry::kDirectory, .mode = 0755},
      {.name = "jre/bin/java", .data = "#!", .mode = 04755},
      {.name = "jre/release", .data = std::string(70000, 'r'), .deflate = false},
      {.name = "jre/lib/modules", .data = std::string(200000, 'm')},
      {.name = "./jre//lib\\libjvm.so", .data = "ELF"},
      {.name = "jre/legal/LICENSE", .data = "../lib/libjvm.so", .kind = SampleEntry::kLink},
      {.name = "jre/" + std::string(120, 'n'), .data = ""},
  };
  for (const Format format : kFormats) {
    Recorder recorder;
    ASSERT_EQ(Read(format, entries, recorder), ArchiveVerdict::kComplete);
    const std::vector<std::string> expected = {
        "d jre",
        "d jre/bin",
        "f jre/bin/java x #!",
        "f jre/release <70000 bytes>",
        "f jre/lib/modules <200000 bytes>",
        "f jre/lib/libjvm.so ELF",
        "l jre/legal/LICENSE -> ../lib/libjvm.so",
        "f jre/" + std::string(120, 'n'),
    };
    EXPECT_EQ(recorder.lines, expected);
  }
}

TEST(ArchiveReaders, RefuseUnsafeNames) {
  const char* names[] = {
      "/etc/passwd", "\\\\server\\share\\x", "C:/Windows/x", "c:x",      "jre/../../x",     "jre/..",   "..\\x",
      "CON",         "jre/lpt1.txt",         "jre/Aux.dll",  "jre/com9", "jre/file:stream", "jre/dot.", "jre/blank ",
      "jre/bad\x01", "jre/\xff\xfe",         "jre/a|b",      "jre/"};
  for (const Format format : kFormats) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + (format == Format::kZip ? " zip" : " tar"));
      Recorder recorder;
      const std::string stored = std::string(name) == "jre/" ? "/" : name;
      EXPECT_EQ(
          Read(format, {{.name = "jre/", .kind = SampleEntry::kDirectory}, {.name = stored, .data = "x"}}, recorder),
          ArchiveVerdict::kUnsafeName);
      EXPECT_EQ(recorder.lines.size(), 1u);  // nothing of the bad entry was handed over
    }
  }
  // Names that only look odd pass.
  EXPECT_EQ(CheckArchivePath("jre/console.txt"), "jre/console.txt");
  EXPECT_EQ(CheckArchivePath("jre/COM10"), "jre/COM10");
  EXPECT_EQ(CheckArchivePath("./"), "");
  EXPECT_EQ(CheckArchivePath("a\\b/./c/"), "a/b/c");
}

TEST(ArchiveReaders, RefuseLinksThatLeadOutOrAreNotWanted) {
  struct Case {
    std::vector<SampleEntry> entries;
    ArchiveVerdict verdict;
    bool links_allowed = true;
  };
  const SampleEntry folder{.name = "jre/", .kind = SampleEntry::kDirectory};
  const Case cases[] = {
      {{folder, {.name = "jre/l", .data = "lib/x", .kind = SampleEntry::kLink}}, ArchiveVerdict::kComplete},
      {{folder, {.name = "jre/l", .data = "lib/x", .kind = SampleEntry::kLink}}, ArchiveVerdict::kUnsafeLink, false},
      {{folder, {.name = "jre/l", .data = "/etc/passwd", .kind = SampleEntry::kLink}}, ArchiveVerdict::kUnsafeLink},
      {{folder, {.name = "jre/l", .data = "../../x", .kind = SampleEntry::kLink}}, ArchiveVerdict::kUnsafeLink},
      {{folder, {.name = "jre/l", .data = "a/../../../x", .kind = SampleEntry::kLink}}, ArchiveVerdict::kUnsafeLink},
      {{folder, {.name = "jre/l", .data = "..", .kind = SampleEntry::kLink}}, ArchiveVerdict::kComplete},
      {{folder, {.name = "jre/l", .data = ".", .kind = SampleEntry::kLink}}, ArchiveVerdict::kUnsafeLink},
      // Nothing is written through a link made before.
      {{folder, {.name = "jre/l", .data = "..", .kind = SampleEntry::kLink}, {.name = "jre/l/f", .data = "x"}},
       ArchiveVerdict::kUnsafeLink},
      {{folder,
        {.name = "jre/l", .data = "..", .kind = SampleEntry::kLink},
        {.name = "jre/l/", .kind = SampleEntry::kDirectory}},
       ArchiveVerdict::kUnsafeLink},
  };
  for (const Format format : kFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entries.back().name + " -> " + c.entries.back().data);
      Recorder recorder;
      EXPECT_EQ(
          Read(format, c.entries, recorder, {.max_bytes = 100, .max_entries = 10, .links_allowed = c.links_allowed}),
          c.verdict);
    }
  }
}

TEST(ArchiveReaders, KeepTheirLimits) {
  const SampleEntry folder{.name = "jre/", .kind = SampleEntry::kDirectory};
  for (const Format format : kFormats) {
    Recorder few;
    EXPECT_EQ(Read(format, {folder, {.name = "jre/a"}, {.name = "jre/b"}}, few, {.max_bytes = 10, .max_entries = 2}),
              ArchiveVerdict::kTooManyEntries);
    Recorder big;
    EXPECT_EQ(
        Read(format,
             {folder, {.name = "jre/a", .data = std::string(6, 'a')}, {.name = "jre/b", .data = std::string(6, 'b')}},
             big, {.max_bytes = 10, .max_entries = 10}),
        ArchiveVerdict::kTooLarge);
    Recorder refused;
    refused.refuse_after = 1;
    EXPECT_EQ(Read(format, {folder, {.name = "jre/a", .data = "a"}}, refused), ArchiveVerdict::kNotWritten);
  }
}

// A zip's sizes and CRC come from its central directory: bytes that disagree with them are
// refused, whichever field lies.
TEST(ZipReader, RefusesDataThatDisagreesWithItsDirectory) {
  const std::string good = ZipOf({{.name = "a", .data = std::string(5000, 'a')}});
  const size_t central = good.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    ArchiveVerdict verdict;
  };
  const Case cases[] = {
      {"crc", [&](std::string& z) { z[central + 16] ^= 1; }, ArchiveVerdict::kCorrupt},
      {"smaller unpacked size (a bomb's trick)",
       [&](std::string& z) {
         z[central + 24] = 10;
         z[central + 25] = 0;
       },
       ArchiveVerdict::kCorrupt},
      {"larger packed size", [&](std::string& z) { z[central + 21] = 0x7F; }, ArchiveVerdict::kMalformed},
      {"encrypted", [&](std::string& z) { z[central + 8] = 1; }, ArchiveVerdict::kUnsupported},
      {"method 12", [&](std::string& z) { z[central + 10] = 12; }, ArchiveVerdict::kUnsupported},
      {"deflate data garbled",
       [&](std::string& z) {
         z[30 + 1] = static_cast<char>(0xFF);
         z[30] = 0x07;
       },
       ArchiveVerdict::kCorrupt},
      {"local header gone", [&](std::string& z) { z[0] = 'X'; }, ArchiveVerdict::kMalformed},
      {"cut short", [&](std::string& z) { z.erase(central / 2, 100); }, ArchiveVerdict::kMalformed},
      {"end record only", [&](std::string& z) { z = z.substr(z.size() - 22); }, ArchiveVerdict::kMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = good;
    c.change(zip);
    MemoryBytes bytes(zip);
    Recorder recorder;
    EXPECT_EQ(ReadZipArchive(bytes, kLimits, recorder), c.verdict);
  }
}

TEST(TarReader, RefusesWhatItDoesNotUnpack) {
  struct Case {
    const char* what;
    std::string archive;
    ArchiveVerdict verdict;
  };
  const std::string tar = TarOf({{.name = "a", .data = std::string(5000, 'a')}});
  std::string bad_checksum = tar;
  bad_checksum[0] = 'b';
  std::string cut_in_the_middle = tar.substr(0, 2048);
  const Case cases[] = {
      {"gzip cut short", TarGzOf({{.name = "a", .data = std::string(5000, 'a')}}).substr(0, 40),
       ArchiveVerdict::kMalformed},
      {"tar cut short", GzipOf(cut_in_the_middle), ArchiveVerdict::kMalformed},
      {"not gzip", std::string(2000, 'x'), ArchiveVerdict::kCorrupt},
      {"empty", "", ArchiveVerdict::kMalformed},
      {"header checksum", GzipOf(bad_checksum), ArchiveVerdict::kMalformed},
      {"hard link", TarGzOf({{.name = "b", .data = "a", .kind = SampleEntry::kLink, .tar_type = '1'}}),
       ArchiveVerdict::kUnsupported},
      {"device", TarGzOf({{.name = "d", .tar_type = '3'}}), ArchiveVerdict::kUnsupported},
      {"two members", GzipOf(tar.substr(0, 512 * 5)) + GzipOf(tar.substr(512 * 5)), ArchiveVerdict::kComplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryBytes bytes(c.archive);
    Recorder recorder;
    EXPECT_EQ(ReadTarGzArchive(bytes, kLimits, recorder), c.verdict);
  }
}

}  // namespace
}  // namespace zev::test
