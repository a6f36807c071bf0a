// The hand-over to a paired launcher on Linux: a remembered runtime whose JVM library is a
// 32-bit image makes the launcher start the "Pair Product" with posix_spawn, the paired
// program's path as argv[0] and the launcher's own arguments after it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "support/process_posix.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

fs::path PairedLauncherBinary() { return fs::path(ZEV_TEST_BINARY_DIR) / "bin" / "zev_paired_launcher"; }

// An ELF header of class 32 (x86), enough for the bitness check.
std::string Elf32Header() {
  std::string header(
      "\x7f"
      "ELF\x01\x01\x01",
      7);
  header.resize(52, '\0');
  header[18] = 3;  // EM_386
  return header;
}

class HandOverE2E : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(runtime_ / "lib" / "libjava.so", Elf32Header());
    WriteFile(runtime_ / "lib" / "server" / "libjvm.so", Elf32Header());
    fs::copy_file(PairedLauncherBinary(), paired_);
    options_.environment["ZEV_PAIRED_RECORD"] = record_.string();
    options_.environment["XDG_CONFIG_HOME"] = (temp_ / "config").string();
  }
  void WriteIni(const std::string& pair_product, bool return_code) {
    std::string ini = "[Java Runtime Environment]\nMain Class=app.Main\nJRE Path=" + runtime_.string();
    ini += "\n[Application]\nPair Product=" + pair_product + "\n";
    if (return_code) ini += "Pair Return Code=Yes\n";
    launcher_.WriteIni(ini);
  }

  // Whether the paired program's record reaches `text` within ten seconds.
  bool WaitForRecord(const std::string& text) const {
    for (int i = 0; i < 500 && ReadFile(record_) != text; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ReadFile(record_) == text;
  }

  TempDir temp_;
  const fs::path runtime_ = temp_ / "jre32";
  const fs::path record_ = temp_ / "record.txt";
  StagedLauncher launcher_{"tool"};
  const fs::path paired_ = launcher_.Folder() / "tool32";
  ProcessOptions options_;
};

TEST_F(HandOverE2E, PairReturnCodeEndsWithThePairedProgramsCodeAndItGetsTheArguments) {
  WriteIni(paired_.string(), true);
  options_.environment["ZEV_PAIRED_EXIT_CODE"] = "42";
  const ProcessResult result =
      RunProcess({launcher_.Executable().string(), "first", "two words", "", "-nosplash"}, options_);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 42);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(record_), paired_.string() + "\nfirst\ntwo words\n\n-nosplash\nended\n");
}

TEST_F(HandOverE2E, WithoutPairReturnCodeTheLauncherEndsWithZeroAtOnce) {
  WriteIni(paired_.string(), false);
  const fs::path release = temp_ / "release";
  options_.environment["ZEV_PAIRED_WAIT_FOR"] = release.string();
  options_.environment["ZEV_PAIRED_EXIT_CODE"] = "9";
  options_.timeout = std::chrono::seconds(20);
  // The paired program shares the launcher's standard streams; they go elsewhere here, so
  // that the end of the launcher alone is waited for.
  const ProcessResult result = RunProcess(
      {"/bin/sh", "-c", "exec \"$0\" arg </dev/null >/dev/null 2>&1", launcher_.Executable().string()}, options_);
  EXPECT_FALSE(result.timed_out) << "the launcher waited for the paired program";
  EXPECT_EQ(result.exit_status, 0);
  const std::string started = paired_.string() + "\narg\n";
  EXPECT_TRUE(WaitForRecord(started)) << ReadFile(record_);
  WriteFile(release, "");
  EXPECT_TRUE(WaitForRecord(started + "ended\n")) << ReadFile(record_);
}

TEST_F(HandOverE2E, RelativePairProductIsTakenFromTheLauncherFolderNotTheCurrentDirectory) {
  // A program of the paired launcher's name in the folder the user starts from must not run.
  TempDir elsewhere;
  const fs::path planted_record = temp_ / "planted.txt";
  for (const char* name : {"tool32", "bin/tool32"}) {
    WriteFile(elsewhere / name, "#!/bin/sh\necho planted >>'" + planted_record.string() + "'\nexit 7\n");
    fs::permissions(elsewhere / name, fs::perms::owner_all);
  }
  fs::create_directories(launcher_.Folder() / "bin");
  fs::copy_file(PairedLauncherBinary(), launcher_.Folder() / "bin" / "tool32");
  options_.working_directory = elsewhere.Path();
  options_.environment["ZEV_PAIRED_EXIT_CODE"] = "42";
  for (const char* pair : {"tool32", "bin/tool32", "./tool32"}) {
    SCOPED_TRACE(pair);
    fs::remove(record_);
    WriteIni(pair, true);
    const ProcessResult result = RunProcess({launcher_.Executable().string(), "arg"}, options_);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 42);
    // The paired program sees its own path, taken from the launcher's folder.
    EXPECT_EQ(ReadFile(record_), (launcher_.Folder() / pair).string() + "\narg\nended\n");
  }
  EXPECT_FALSE(fs::exists(planted_record)) << ReadFile(planted_record);
}

// A Pair Product that is the launcher itself would start copies of the launcher one after
// another without end; it counts as none: the 32-bit library is then refused as without one.
TEST_F(HandOverE2E, PairProductNamingTheLauncherItselfCountsAsNone) {
  fs::create_symlink(launcher_.Executable(), launcher_.Folder() / "alias");
  const std::string trace = (temp_ / "trace.txt").string();
  options_.environment["ZEVLAUNCH_TRACE"] = trace;
  // The process group of a launcher that did hand over to itself ends with the time limit.
  options_.timeout = std::chrono::seconds(15);
  for (const std::string& pair : {launcher_.Executable().string(), std::string("tool"), std::string("alias")}) {
    SCOPED_TRACE(pair);
    fs::remove(trace);
    WriteIni(pair, true);
    const ProcessResult result = RunProcess({launcher_.Executable().string(), "arg"}, options_);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_NE(result.err, "");
    EXPECT_NE(ReadFile(trace).find("pair product " + pair + " is this launcher itself: taken as none"),
              std::string::npos)
        << ReadFile(trace);
    EXPECT_EQ(ReadFile(trace).find("hand-over"), std::string::npos) << ReadFile(trace);
  }
}

TEST_F(HandOverE2E, PairedProgramThatCannotBeStartedEndsWithZeroSilently) {
  WriteFile(launcher_.Folder() / "not-executable", "#!/bin/sh\nexit 5\n");
  for (const fs::path& pair :
       {launcher_.Folder() / "missing", launcher_.Folder() / "not-executable", launcher_.Folder()}) {
    for (bool return_code : {true, false}) {
      SCOPED_TRACE(pair.string() + (return_code ? " with Pair Return Code" : ""));
      WriteIni(pair.string(), return_code);
      const ProcessResult result = RunProcess({launcher_.Executable().string()}, options_);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.err, "");
    }
  }
}

}  // namespace
}  // namespace zev::test
