// Replacing a file whole: the temporary files' names, what a replacement leaves behind, and
// what it refuses.
#include "os/files/file_replace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/process_wait.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

// No system hands out a process id this large (Linux's limit is 2^22, Windows' ids are far
// below), so a writer of that id has ended.
constexpr char kEndedWriter[] = "2147483644";

TEST(FileReplace, TemporaryNamesAreTheFileNameWithWriterAndSerial) {
  const os::TemporaryName form = os::TemporaryNameOf(u"dir/sub/app.ini");
  EXPECT_EQ(U8(form.folder), "dir/sub/");
  EXPECT_EQ(U8(form.prefix), ".app.ini.");
  EXPECT_EQ(U8(os::TemporaryPath(form, 4711, 3)), "dir/sub/.app.ini.4711.3.tmp");
  EXPECT_EQ(U8(os::TemporaryNameOf(u"app.ini").folder), "");
}

TEST(FileReplace, OnlyNamesOfTheFormNameAWriter) {
  const os::TemporaryName form = os::TemporaryNameOf(u"app.ini");
  struct Case {
    const char* name;
    std::optional<uint32_t> writer;
  };
  const Case cases[] = {
      {".app.ini.4711.0.tmp", 4711},
      {".app.ini.2147483647.12.tmp", 2147483647},
      {".app.ini.2147483648.0.tmp", std::nullopt},  // no process id
      {".app.ini.0.0.tmp", std::nullopt},
      {".app.ini.4711.tmp", std::nullopt},
      {".app.ini.4711..tmp", std::nullopt},
      {".app.ini.47x1.0.tmp", std::nullopt},
      {".app.ini.4711.0.tmp.keep", std::nullopt},
      {".other.ini.4711.0.tmp", std::nullopt},
      {"app.ini.4711.0.tmp", std::nullopt},
      {".app.ini.12345678901.0.tmp", std::nullopt},
      {".app.ini.tmp", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(os::WriterOf(U16(c.name), form), c.writer) << c.name;
}

// A new file is made, an existing one gets the new content, and nothing else stays in the
// folder: neither this writer's temporary file nor those that ended writers left behind.
TEST(FileReplace, ReplacesWholeAndLeavesNoTemporaryFiles) {
  TempDir folder;
  const fs::path file = folder / "app.ini";
  ASSERT_EQ(os::ReplaceFileContent(PathText(file), "[S]\nk=1\n"), 0u);
  EXPECT_EQ(ReadFile(file), "[S]\nk=1\n");
  const std::string own = ".app.ini." + std::to_string(os::CurrentProcessId()) + ".999.tmp";
  WriteFile(folder / (std::string(".app.ini.") + kEndedWriter + ".0.tmp"), "[S]\nk=ha");
  WriteFile(folder / own, "");
  ASSERT_EQ(os::ReplaceFileContent(PathText(file), "[S]\nk=2\n"), 0u);
  EXPECT_EQ(ReadFile(file), "[S]\nk=2\n");
  EXPECT_EQ(FileNamesIn(folder.Path()), (std::vector<std::string>{own, "app.ini"}));
}

// A folder in the file's place is no file to replace, and a file in a missing folder cannot
// be made: both fail with the system's reason, and nothing is created.
TEST(FileReplace, RefusesWhatIsNoFileAndAMissingFolder) {
  TempDir folder;
  fs::create_directory(folder / "app.ini");
  WriteFile(folder / "app.ini" / "inside", "kept");
  EXPECT_NE(os::ReplaceFileContent(PathText(folder / "app.ini"), "x"), 0u);
  EXPECT_EQ(ReadFile(folder / "app.ini" / "inside"), "kept");
  EXPECT_NE(os::ReplaceFileContent(PathText(folder / "missing" / "app.ini"), "x"), 0u);
  EXPECT_EQ(FileNamesIn(folder.Path()), (std::vector<std::string>{"app.ini"}));
}

}  // namespace
}  // namespace zev::test
