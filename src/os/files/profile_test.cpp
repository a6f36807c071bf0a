// The INI profile service against the corpus of awkward INI files in tests/ini_corpus. The
// golden results there were taken from the Windows profile service; the Windows build reads
// every query through that service (under Wine) and the Linux build through the project's
// own implementation, so both agree with the same golden lines.
//
// To take the golden lines again, run the Windows test program with ZEV_WRITE_INI_GOLDEN set
// to a folder; it writes NAME.golden files there instead of comparing.
#include "os/files/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/ini_samples.h"
#include "support/test_support.h"
#include "util/path.h"

namespace zev::test {
namespace {

const fs::path kCorpus = fs::path(ZEV_TEST_SOURCE_DIR) / "ini_corpus";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    fields.push_back(text.substr(start, at - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

std::string Hex(uint32_t value, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 15];
  return text;
}

// Every unit readable in a golden file: printable ASCII as it is, the rest escaped.
std::string Escape(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c == u'\\') out += "\\\\";
    else if (c == u'"') out += "\\\"";
    else if (c == u'\t') out += "\\t";
    else if (c == u'\r') out += "\\r";
    else if (c == u'\n') out += "\\n";
    else if (c == 0) out += "\\0";
    else if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
    else out += "\\u" + Hex(c, 4);
  }
  return out;
}

// Long texts are shown by length, checksum and both ends.
std::string Show(std::u16string_view text) {
  std::string shown(1, '"');
  if (text.size() <= 160) return shown.append(Escape(text)).append(1, '"');
  uint32_t hash = 2166136261u;
  for (char16_t c : text) hash = (hash ^ c) * 16777619u;
  shown = std::to_string(text.size());
  shown.append(" units, fnv1a ").append(Hex(hash, 8)).append(", \"").append(Escape(text.substr(0, 20)));
  shown.append("...\" ... \"").append(Escape(text.substr(text.size() - 20))).append("\"");
  return "<" + shown + ">";
}

constexpr char16_t kUnwritten = 0xABCD;  // what the buffer holds where the service wrote nothing

std::string RunGet(const std::vector<std::string>& fields, uint32_t size, const std::u16string& path) {
  std::vector<char16_t> buffer(size + 1, kUnwritten);
  const std::u16string section = U16(fields.at(1));
  const std::u16string key = U16(fields.at(2));
  const uint32_t result = os::GetProfileString(section, key, buffer.data(), size, path);
  std::u16string text;
  size_t i = 0;
  for (; i < size && buffer[i] != 0; ++i) text.push_back(buffer[i]);
  const bool terminated = size == 0 || i < size;
  return std::to_string(result) + " " + Show(text) + (terminated ? "" : " <unterminated>");
}

std::string RunNames(uint32_t size, const std::u16string& path) {
  std::vector<char16_t> buffer(size + 2, kUnwritten);
  const uint32_t result = os::GetProfileSectionNames(buffer.data(), size, path);
  // The names, the terminators after them, and one unit more: the service must not write
  // past the list it reports.
  const size_t shown = std::min<size_t>(static_cast<size_t>(result) + 2, size);
  return std::to_string(result) + " " + Show(std::u16string_view(buffer.data(), shown));
}

std::string RunQuery(const std::string& query, const std::u16string& path) {
  const std::vector<std::string> fields = Fields(query, '\t');
  const std::vector<std::string> head = Fields(fields.at(0), ' ');
  const auto size = static_cast<uint32_t>(std::stoul(head.at(1)));
  if (head.at(0) == "get") return RunGet(fields, size, path);
  if (head.at(0) == "names") return RunNames(size, path);
  ADD_FAILURE() << "unknown query " << query;
  return {};
}

// Where the own implementation deliberately answers otherwise than the Windows service.
struct Deviation {
  const char* file;
  const char* query;
  const char* own_result;
};
constexpr Deviation kDeviations[] = {
    // A quoted value whose text fills the buffer exactly: the service (as Wine implements it)
    // drops the value's last character and returns size - 2, so the value reads as complete
    // while it is not. The own implementation copies what fits; os::ReadProfileString
    // grows its buffer on size - 2 as well, so the value is read whole on both.
    {"quotes", "get 14\tQuotes\tdouble", "13 \"double quoted\""},
};

std::string ExpectedLine(const std::string& file, const std::string& golden_line) {
  if (kNativePathStyle == PathStyle::kWindows) return golden_line;
  for (const Deviation& deviation : kDeviations) {
    const std::string query = deviation.query;
    if (file == deviation.file && golden_line.starts_with(query + " => ")) return query + " => " + deviation.own_result;
  }
  return golden_line;
}

// The corpus staged in a temporary folder: the stored files and the generated ones.
class IniCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
      if (entry.path().extension() == ".ini") fs::copy_file(entry.path(), folder_ / entry.path().filename());
    }
    WriteFile(folder_ / "huge_value.ini", HugeValueIni());
    WriteFile(folder_ / "garbage.ini", BinaryGarbageIni());
  }

  TempDir folder_;
};

// Every query of a .queries file, with its result, one line each.
std::string RunQueries(const fs::path& queries, const std::u16string& ini) {
  std::string results;
  for (const std::string& query : Lines(ReadFile(queries))) {
    if (query.empty() || query[0] == '#') continue;
    results += query + " => " + RunQuery(query, ini) + "\n";
  }
  return results;
}

void ExpectGolden(const std::string& name, const std::string& results) {
  const std::vector<std::string> expected = Lines(ReadFile(kCorpus / (name + ".golden")));
  const std::vector<std::string> actual = Lines(results);
  EXPECT_EQ(actual.size(), expected.size()) << name << ".golden has another number of lines";
  for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], ExpectedLine(name, expected[i])) << name << ".golden line " << i + 1;
  }
}

TEST_F(IniCorpus, EveryQueryGivesTheGoldenResult) {
  const char* golden_out = std::getenv("ZEV_WRITE_INI_GOLDEN");
  size_t query_files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".queries") continue;
    ++query_files;
    const std::string name = entry.path().stem().string();
    const std::string results = RunQueries(entry.path(), PathText(folder_ / (name + ".ini")));
    if (golden_out != nullptr) {
      WriteFile(fs::path(golden_out) / (name + ".golden"), results);
      continue;
    }
    ExpectGolden(name, results);
  }
  EXPECT_GE(query_files, 15u) << "corpus not found in " << kCorpus.string();
}

// The Linux implementation keeps a file parsed while it is unchanged, once its times lie
// well in the past; the answers from a kept file are the same, query after query.
TEST_F(IniCorpus, UnchangedFilesGiveTheGoldenResultsAgainAndAgain) {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".queries") continue;
    const std::string name = entry.path().stem().string();
    for (int pass = 0; pass < 2; ++pass)
      ExpectGolden(name, RunQueries(entry.path(), PathText(folder_ / (name + ".ini"))));
  }
}

// Writing: the file, the section and the key are created as needed, and everything else in
// the file survives (the Windows service rewrites the file from what it read, so comments
// and other keys are compared as read, not byte for byte).
class ProfileWrite : public ::testing::Test {
 protected:
  std::u16string Read(const std::u16string& section, const std::u16string& key) {
    std::vector<char16_t> buffer(1024);
    const uint32_t length = os::GetProfileString(section, key, buffer.data(), 1024, Path());
    return std::u16string(buffer.data(), length);
  }
  std::u16string Path() const { return PathText(folder_ / "settings.ini"); }

  TempDir folder_;
};

TEST_F(ProfileWrite, CreatesTheFileTheSectionAndTheKey) {
  ASSERT_TRUE(os::WriteProfileString(u"Java Runtime Environment", u"JRE Path", u"C:\\Java\\", Path()));
  EXPECT_EQ(Read(u"Java Runtime Environment", u"JRE Path"), u"C:\\Java\\");
  ASSERT_TRUE(os::WriteProfileString(u"Java Runtime Environment", u"Other", u"2", Path()));
  ASSERT_TRUE(os::WriteProfileString(u"Second", u"k", u"3", Path()));
  EXPECT_EQ(Read(u"Java Runtime Environment", u"JRE Path"), u"C:\\Java\\");
  EXPECT_EQ(Read(u"java runtime environment", u"other"), u"2");
  EXPECT_EQ(Read(u"Second", u"k"), u"3");
}

TEST_F(ProfileWrite, ReplacesOneKeyAndKeepsTheRest) {
  WriteFile(folder_ / "settings.ini",
            "; keep this comment\r\n[Java Runtime Environment]\r\nMain Class=a.B\r\nJRE Path=old\r\n"
            "Library Path=lib\r\n\r\n[Application]\r\nCmd=-x\r\n");
  ASSERT_TRUE(os::WriteProfileString(u"java runtime environment", u"jre path", u"new", Path()));
  ASSERT_TRUE(os::WriteProfileString(u"Application", u"Added", u"yes", Path()));
  EXPECT_EQ(Read(u"Java Runtime Environment", u"JRE Path"), u"new");
  EXPECT_EQ(Read(u"Java Runtime Environment", u"Main Class"), u"a.B");
  EXPECT_EQ(Read(u"Java Runtime Environment", u"Library Path"), u"lib");
  EXPECT_EQ(Read(u"Application", u"Cmd"), u"-x");
  EXPECT_EQ(Read(u"Application", u"Added"), u"yes");
  const std::string text = ReadFile(folder_ / "settings.ini");
  EXPECT_NE(text.find("; keep this comment"), std::string::npos) << text;
  EXPECT_EQ(text.find("old"), std::string::npos) << text;
  // A new key joins its own section, not the end of the file.
  EXPECT_LT(text.find("Added=yes"), text.size());
  EXPECT_GT(text.find("Added=yes"), text.find("[Application]"));
  // The own implementation changes nothing but the lines it writes.
  if (kNativePathStyle == PathStyle::kPosix) {
    EXPECT_EQ(text,
              "; keep this comment\r\n[Java Runtime Environment]\r\nMain Class=a.B\r\nJRE Path=new\r\n"
              "Library Path=lib\r\n\r\n[Application]\r\nCmd=-x\r\nAdded=yes\r\n");
  }
}

TEST_F(ProfileWrite, KeepsAUtf16FileUtf16) {
  WriteFile(folder_ / "settings.ini", Utf16LeWithBom("[Größe]\r\nWert=Ä\r\n"));
  ASSERT_TRUE(os::WriteProfileString(U16("Größe"), u"Neu", U16("ö"), Path()));
  EXPECT_EQ(ReadFile(folder_ / "settings.ini").substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(Read(U16("Größe"), u"Wert"), U16("Ä"));
  EXPECT_EQ(Read(U16("Größe"), u"Neu"), U16("ö"));
}

TEST_F(ProfileWrite, FailsWithoutTouchingAnythingWhereItCannotWrite) {
  const std::u16string in_missing_folder = PathText(folder_ / "missing" / "settings.ini");
  EXPECT_FALSE(os::WriteProfileString(u"S", u"k", u"v", in_missing_folder));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  fs::create_directory(folder_ / "folder.ini");
  EXPECT_FALSE(os::WriteProfileString(u"S", u"k", u"v", PathText(folder_ / "folder.ini")));
  EXPECT_TRUE(fs::is_directory(folder_ / "folder.ini"));
}

}  // namespace
}  // namespace zev::test
