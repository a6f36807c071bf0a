// The JVM host under Wine against the stand-in runtime: a LauncherApp set up by hand (no
// discovery, no option assembly), the library loaded and the Java main thread run in a
// child process of the test, since System.exit ends the process. What the runtime was
// given is read back from its record file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "jvm/java_main.h"
#include "jvm/jvm_library.h"
#include "os/environment.h"
#include "support/test_support.h"
#include "text/error_box.h"

namespace zev {
namespace {

using test::ReadFile;
using test::U16;

struct JavaRun {
  std::string main_class{};
  std::vector<std::string> arguments{};
  std::vector<std::string> options{};
  bool service = false;
  bool ibm_admitted = false;
  std::string output_file{};
  std::string error_file{};
  bool append = false;
  uint64_t stack_size = 0;
};

[[noreturn]] void LaunchAndExit(const JavaRun& run, const std::string& record) {
  int32_t code = -1;
  {
    os::SetEnvironmentVariable(u"ZEV_STANDIN_RECORD", U16(record));
    JavaStart start;
    start.target.main_class = U16(run.main_class);
    start.destroy_after_main = run.service;
    start.stays_attached = run.ibm_admitted;
    for (const std::string& argument : run.arguments) start.arguments.push_back(U16(argument));
    for (const std::string& option : run.options) start.options.Append(U16(option));
    start.output = {U16(run.output_file), U16(run.error_file), run.append, run.append};
    start.stack_size = run.stack_size;
    JvmState jvm;
    if (Result<JvmEntryPoints> entries = LoadJvmLibrary(U16(ZEV_STANDIN_DIR "/full/jvm.dll")); entries.Ok()) {
      const JavaMainOutcome outcome = StartJavaMainThread(start, *entries, jvm, {});
      if (outcome.failure) ShowFailure(*outcome.failure);
      code = ExitCodeOf(outcome);
    }
    DestroyJavaVm(jvm);
  }
  std::exit(code);
}

// A death test's child runs the test body again in a process of its own, so the folder the
// runs write to is named after the test rather than made afresh: the parent empties it
// first, the child finds it.
bool InParent() { return GTEST_FLAG_GET(internal_run_death_test).empty(); }

class RunFolder {
 public:
  RunFolder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(ZEV_TEST_BINARY_DIR) / "jvm_test_runs" / test->name();
    if (InParent()) std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

class JavaMainWinTest : public testing::Test {
 protected:
  std::string Record() const { return (temp_ / "record.txt").string(); }
  std::string Recorded() const { return ReadFile(temp_ / "record.txt"); }
  RunFolder temp_;
};

// The vfprintf hook comes first: the VM reports a bad option as it reads it, so a hook given
// after that option would never hear of it.
TEST_F(JavaMainWinTest, OptionsStartWithTheMessageHookEndWithTheExitHooksAndTheDefaultStackSizeIsTheVmsOwn) {
  EXPECT_EXIT(
      LaunchAndExit({.main_class = "zevtest/Report", .options = {"-Djava.class.path=a.jar", "-Xmx64m"}}, Record()),
      testing::ExitedWithCode(0), "");
  const std::string record = Recorded();
  EXPECT_NE(record.find("JNI_CreateJavaVM version=65538 options=5 ignoreUnrecognized=0 stack=3145728\n"
                        "option vfprintf extra=set\n"
                        "option -Djava.class.path=a.jar extra=null\n"
                        "option -Xmx64m extra=null\n"
                        "option abort extra=set\n"
                        "option exit extra=set\n"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("stack 3145728\n"), std::string::npos) << record;
}

TEST_F(JavaMainWinTest, SystemExitRunsTheExitHookAndEndsWithItsCode) {
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest/Exit", .arguments = {"3"}, .stack_size = 1 << 20}, Record()),
              testing::ExitedWithCode(3), "");
  const std::string record = Recorded();
  EXPECT_NE(record.find("checkAndLoadMain zevtest.Exit mode=1 stderr=1\n"), std::string::npos) << record;
  EXPECT_NE(record.find("exit hook 3\nprocess ends 3\n"), std::string::npos) << record;
}

TEST_F(JavaMainWinTest, MainReturningWaitsForNonDaemonThreadsInEveryConfiguration) {
  struct Case {
    const char* name;
    bool service;
    bool ibm;
    const char* end;
  };
  const Case cases[] = {
      {"ordinary", false, false,
       "DetachCurrentThread main\nDestroyJavaVM by DestroyJavaVM (not attached)\nbackground ends\nshutdown by "
       "DestroyJavaVM\n"},
      {"service", true, false,
       "DetachCurrentThread main\nDestroyJavaVM by DestroyJavaVM (not attached)\nbackground ends\nshutdown by "
       "DestroyJavaVM\n"},
      {"IBM admitted", false, true, "DestroyJavaVM by main (attached)\nbackground ends\nshutdown by main\n"},
  };
  for (const Case& c : cases) {
    const std::string record = (temp_ / (std::string(c.name) + ".txt")).string();
    EXPECT_EXIT(
        LaunchAndExit({.main_class = "zevtest/Background", .service = c.service, .ibm_admitted = c.ibm}, record),
        testing::ExitedWithCode(0), "")
        << c.name;
    const std::string recorded = ReadFile(record);
    EXPECT_NE(recorded.find(std::string("main returns\n") + c.end + "DestroyJavaVM returns\n"), std::string::npos)
        << c.name << "\n"
        << recorded;
  }
}

TEST_F(JavaMainWinTest, StreamsGoToTheFilesTruncatedOrAppended) {
  const std::string out = (temp_ / "logs" / "out.txt").string();
  const std::string err = (temp_ / "logs" / "deeper" / "err.txt").string();
  if (InParent()) test::WriteFile(temp_ / "logs" / "out.txt", "old\r\n");
  EXPECT_EXIT(
      LaunchAndExit({.main_class = "zevtest/Streams", .arguments = {"one"}, .output_file = out, .error_file = err},
                    Record()),
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      LaunchAndExit(
          {.main_class = "zevtest/Streams", .arguments = {"two"}, .output_file = out, .error_file = err, .append = true},
          Record()),
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(out), "out one \xC3\xA4\xC3\xB6\xC3\xBC\r\nout two \xC3\xA4\xC3\xB6\xC3\xBC\r\n");
  EXPECT_EQ(ReadFile(err), "err one \xC3\xA4\xC3\xB6\xC3\xBC\r\nerr two \xC3\xA4\xC3\xB6\xC3\xBC\r\n");
}

// As java ends: the failure is not reported as success.
TEST_F(JavaMainWinTest, EscapedExceptionWithoutFailureCheckIsReportedAtDetachAndEndsWithOne) {
  const std::string err = (temp_ / "err.txt").string();
  EXPECT_EXIT(LaunchAndExit({.main_class = "zevtest/Throw", .error_file = err}, Record()), testing::ExitedWithCode(1),
              "");
  EXPECT_EQ(
      ReadFile(err),
      "Exception in thread \"main\" java.lang.IllegalStateException: Fehler \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x9C\x93 "
      "\xE4\xBE\x8B\xE5\xA4\x96\r\n\tat zevtest.Throw.main(Throw.java:7)\r\n");
}

}  // namespace
}  // namespace zev
