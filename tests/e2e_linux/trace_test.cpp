// The launch trace of the Linux launcher against the installed JDK: what a start decided,
// one line each, in a file only the user can read; and a trace that cannot be written never
// stops a start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "jvm_launch.h"
#include "support/other_user_posix.h"

namespace zev::test {
namespace {

ProcessResult RunTraced(const StagedLauncher& launcher, const std::string& trace,
                        const std::vector<std::string>& arguments = {}) {
  ProcessOptions options;
  options.environment["ZEVLAUNCH_TRACE"] = trace;
  return RunLauncher(launcher, arguments, options);
}

// Every line: milliseconds since the start, the process id, the text.
void ExpectWellFormed(const std::string& trace) {
  const std::regex line_form(R"(^[0-9]+\.[0-9] \[[0-9]+\] .+$)");
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, line_form)) << line;
}

TEST(TraceE2E, AStartThatFindsItsRuntimeExplainsEachStep) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Hello", "Virtual Machine Parameters=-Xmx64m", "Cmd=--extra"));
  const fs::path trace = launcher.Root() / "trace.txt";
  const ProcessResult result = RunTraced(launcher, trace.string(), {"first"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "Hello\n");
  const std::string text = ReadFile(trace);
  ExpectWellFormed(text);
  const std::string pid_free =
      std::regex_replace(text, std::regex(R"(^[0-9.]+ \[[0-9]+\] )", std::regex::multiline), "");
  for (const std::string& expected : std::vector<std::string>{
           "launcher " + launcher.Executable().string() + "\n",
           "ini file " + launcher.Ini().string() + "\n",
           "java argument \"first\"\n",
           "setting [Java Runtime Environment] Main Class = \"zevtest.Hello\" ([Java Runtime Environment] of " +
               launcher.Ini().string() + ")\n",
           "setting [Application] Failure Check = \"\" (not set)\n",
           "single instance: off\n",
           "runtime: " + kJdk + "/lib/server/libjvm.so\n",
           "splash: none configured\n",
           "jvm library loaded " + kJdk + "/lib/server/libjvm.so\n",
           "jvm option \"-Djava.class.path=" + std::string(ZEV_TEST_JAR) + "\"\n",
           "jvm option \"-Xmx64m\"\n",
           "java argument (final) \"--extra\"\n",
           "main called\n",
           "exit 0\n",
       }) {
    EXPECT_NE(pid_free.find(expected), std::string::npos) << expected << "\n" << text;
  }
  struct stat status {};
  ASSERT_EQ(::stat(trace.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the trace records arguments: the user's eyes only";
}

TEST(TraceE2E, FailedStartsSayWhereTheyEnded) {
  struct Case {
    const char* name = "";
    std::string ini;
    std::string expected;  // a line of the trace
    int exit_status = 255;
  };
  const Case cases[] = {
      {.name = "no runtime",
       .ini = "[Java Runtime Environment]\nMain Class=zevtest.Hello\nMinimum Version=99\n",
       .expected = "no runtime: the dialog was cancelled or could not be shown\n"},
      {.name = "vm not created",
       .ini = JavaIni("zevtest.Hello", "Virtual Machine Parameters=-Xzev-unknown-option"),
       .expected = "vm not created: JNI result -1\n"},
      {.name = "no main class",
       .ini = "[Java Runtime Environment]\n",
       .expected = "the start ends before the runtime is used\n"},
      {.name = "the helper's report",
       .ini = JavaIni("zevtest.Missing"),
       .expected = "exit 1 (the VM was ended",
       .exit_status = 1},
  };
  for (const Case& c : cases) {
    StagedLauncher launcher("tool");
    launcher.WriteIni(c.ini);
    const fs::path trace = launcher.Root() / "trace.txt";
    EXPECT_EQ(RunTraced(launcher, trace.string()).exit_status, c.exit_status) << c.name;
    const std::string text = ReadFile(trace);
    ExpectWellFormed(text);
    EXPECT_NE(text.find("] " + c.expected), std::string::npos) << c.name << "\n" << text;
  }
}

// A folder, a file that cannot be written, a name too long for any file system, a FIFO
// without a reader (which would block a plain open), standard error.
TEST(TraceE2E, ATraceThatCannotBeWrittenNeverStopsTheStart) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Hello"));
  const fs::path fifo = launcher.Root() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : std::vector<std::string>{launcher.Root().Path().string(), "/proc/version",
                                                            std::string(40000, 'x'), fifo.string()}) {
    const ProcessResult result = RunTraced(launcher, target);
    EXPECT_FALSE(result.timed_out) << target.substr(0, 60);
    EXPECT_EQ(result.exit_status, 0) << target.substr(0, 60) << result.err;
    EXPECT_EQ(result.out, "Hello\n");
  }
  const ProcessResult to_stderr = RunTraced(launcher, "-");
  EXPECT_EQ(to_stderr.exit_status, 0);
  EXPECT_NE(to_stderr.err.find("] exit 0\n"), std::string::npos) << to_stderr.err;
}

// What the launcher said about a refused trace target.
std::string Refusal(const std::string& target, const std::string& why) {
  return "ZEVLAUNCH_TRACE is ignored: " + target + " " + why;
}

// A link is never followed (not even /dev/stderr: "-" is standard error), and nothing but a
// regular file receives lines; the start goes on and standard error says why.
TEST(TraceE2E, ALinkOrSomethingOtherThanAFileGetsNoLineAndTheStartSaysWhy) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Hello"));
  const fs::path own = launcher.Root() / "own.txt";
  WriteFile(own, "mine\n");
  fs::create_symlink(own, launcher.Root() / "link.txt");
  const fs::path fifo = launcher.Root() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    std::string target;
    std::string why;
  };
  const Case cases[] = {
      {.target = (launcher.Root() / "link.txt").string(), .why = "is a link"},
      {.target = "/dev/stderr", .why = "is a link"},
      {.target = "/dev/null", .why = "is not a regular file"},
      {.target = fifo.string(), .why = "is not a regular file"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunTraced(launcher, c.target, {"--password=hunter2"});
    EXPECT_EQ(result.exit_status, 0) << c.target << result.err;
    EXPECT_EQ(result.out, "Hello\n") << c.target;
    EXPECT_NE(result.err.find(Refusal(c.target, c.why)), std::string::npos) << c.target << "\n" << result.err;
    EXPECT_EQ(result.err.find("hunter2"), std::string::npos) << c.target;
  }
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "a line reached the FIFO";
  ::close(reader);
  EXPECT_EQ(ReadFile(own), "mine\n");
}

// A folder every user may add files to, as /tmp is.
class SharedFolder {
 public:
  SharedFolder() {
    std::string name = "/tmp/zev-shared-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr && ::chmod(name.c_str(), 01777) == 0) path_ = name;
  }
  ~SharedFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Another user plants the name the victim traces to in a shared folder: a file open to
// everyone (the victim's arguments would be theirs to read), a link to a file of the
// victim's (its lines would land there). Neither gets a line.
TEST(TraceE2E, AnotherUsersFileOrLinkInASharedFolderGetsNoLine) {
  std::string reason;
  if (!OtherUserId(&reason)) GTEST_SKIP() << reason;
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Hello"));
  const fs::path victims = launcher.Root() / "notes.txt";
  struct Case {
    const char* what;
    std::function<bool(const fs::path& target)> plant;
    std::string why;
  };
  const Case cases[] = {
      {.what = "a file open to all",
       .plant =
           [](const fs::path& target) {
             const int file = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
             return file >= 0 && ::fchmod(file, 0666) == 0 && ::close(file) == 0;
           },
       .why = "belongs to another user"},
      {.what = "a link to the victim's file",
       .plant = [&](const fs::path& target) { return ::symlink(victims.c_str(), target.c_str()) == 0; },
       .why = "is a link"},
  };
  for (const Case& c : cases) {
    WriteFile(victims, "the victim's own\n");
    const SharedFolder shared;
    ASSERT_FALSE(shared.Path().empty());
    const fs::path target = shared.Path() / "app-trace.txt";
    OtherUserProcess other([&] { return c.plant(target); });
    ASSERT_TRUE(other.Ready()) << c.what;
    const ProcessResult result = RunTraced(launcher, target.string(), {"--password=hunter2"});
    EXPECT_EQ(result.exit_status, 0) << c.what << result.err;
    EXPECT_NE(result.err.find(Refusal(target.string(), c.why)), std::string::npos) << c.what << "\n" << result.err;
    EXPECT_EQ(ReadFile(victims), "the victim's own\n") << c.what;
    struct stat planted {};
    ASSERT_EQ(::lstat(target.c_str(), &planted), 0) << c.what;
    if (S_ISREG(planted.st_mode)) {
      EXPECT_EQ(planted.st_size, 0) << c.what << ": the trace went into the other user's file";
    }
  }
}

TEST(TraceE2E, TwoLaunchersShareOneTraceWithoutTornLines) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(
      JavaIni("zevtest.Hello", "Virtual Machine Parameters=" + std::string(2000, 'a').insert(0, "-Dlong=")));
  const fs::path trace = launcher.Root() / "trace.txt";
  std::thread other([&] { RunTraced(launcher, trace.string()); });
  RunTraced(launcher, trace.string());
  other.join();
  const std::string text = ReadFile(trace);
  ExpectWellFormed(text);
  std::set<std::string> pids;
  const std::regex pid(R"(\[([0-9]+)\])");
  for (std::sregex_iterator it(text.begin(), text.end(), pid), end; it != end; ++it) pids.insert((*it)[1]);
  EXPECT_EQ(pids.size(), 2u);
}

}  // namespace
}  // namespace zev::test
