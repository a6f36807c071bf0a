// "Class Data Sharing=auto" against the real runtimes: the installed OpenJDK 17 and Temurin
// 25 (the program's VM records its class list, a detached assembler of the runtime's own
// java launcher writes the archive under a temporary name afterwards, and the next start
// moves it in; the auto-created archive of a runtime without its java launcher), as the
// Java program sees it (its input arguments, its output) and as the VM sees it (where its
// classes come from, the class+load log).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "jvm_launch.h"
#include "sharing/archive_header.h"
#include "support/other_user_posix.h"

namespace zev::test {
namespace {

const fs::path kTemurin25 = "/usr/lib/jvm/temurin-25-jdk-amd64";

struct Runtime {
  const char* name;
  fs::path home;
  std::string use;    // the option that names the archive once it is there
  std::string write;  // the option of the start that writes it (or records for it)
  std::string extension;
  ArchiveKind kind = ArchiveKind::kStatic;
  const char* test_name = "";
};

void PrintTo(const Runtime& runtime, std::ostream* out) { *out << runtime.name; }

const Runtime kJdk17{.name = "JDK 17",
                     .home = kJdk,
                     .use = "-XX:SharedArchiveFile=",
                     .write = "-XX:DumpLoadedClassList=",
                     .extension = ".jsa",
                     .test_name = "Jdk17"};
const Runtime kJdk25{.name = "Temurin 25",
                     .home = kTemurin25,
                     .use = "-XX:SharedArchiveFile=",
                     .write = "-XX:DumpLoadedClassList=",
                     .extension = ".jsa",
                     .test_name = "Temurin25"};

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// The process ids of the "assembler started (pid N)" lines in a part of the trace.
std::vector<pid_t> AssemblersIn(const std::string& trace) {
  std::vector<pid_t> ids;
  const std::string mark = "assembler started (pid ";
  for (size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1)) {
    ids.push_back(static_cast<pid_t>(std::stol(trace.substr(at + mark.size()))));
  }
  return ids;
}

bool Runs(pid_t process) { return ::kill(process, 0) == 0 || errno == EPERM; }

// Waits for a process that is not this one's child (the launcher started it and ended).
bool WaitUntilGone(pid_t process, std::chrono::seconds limit = seconds(120)) {
  const auto deadline = steady_clock::now() + limit;
  while (Runs(process)) {
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

#define SKIP_WITHOUT(runtime)                  \
  if (!fs::exists((runtime).home / "release")) \
  GTEST_SKIP() << (runtime).name << " is not installed at " << (runtime).home

// The options of the launcher's Report program's "input=" lines.
std::vector<std::string> InputArguments(const std::string& out) {
  std::vector<std::string> inputs;
  for (size_t at = out.find("input="); at != std::string::npos; at = out.find("input=", at + 1)) {
    inputs.push_back(out.substr(at + 6, out.find('\n', at) - at - 6));
  }
  return inputs;
}

std::string OptionStartingWith(const std::vector<std::string>& options, const std::string& prefix) {
  for (const std::string& option : options) {
    if (option.rfind(prefix, 0) == 0) return option;
  }
  return "";
}

// A launcher "tool" with its own copy of the test jar, sharing on, its cache below its
// temporary folder.
class SharingE2E : public ::testing::Test {
 protected:
  void Configure(const Runtime& runtime, const std::string& main_class, const std::string& more_runtime_lines = "") {
    runtime_ = runtime;
    if (!fs::exists(Jar())) fs::copy_file(ZEV_TEST_JAR, Jar());
    launcher_.WriteIni(
        "[Product Information]\nProduct Name=Sharing Test\nProduct Code=e2e\n"
        "[Java Runtime Environment]\nMain Class=" +
        main_class + "\nJRE Path=" + runtime.home.string() + "/\nClass Data Sharing=" + sharing_ + "\n" +
        more_runtime_lines + "\n[Class Path]\nClass Path=app.jar\n");
  }

  // A start that does not wait for the assembler it may have started.
  ProcessResult StartOnly(const std::vector<std::string>& arguments = {}) const {
    ProcessOptions options;
    options.environment["XDG_CACHE_HOME"] = cache_root_.string();
    options.environment["ZEVLAUNCH_TRACE"] = TracePath().string();
    options.environment["JAVA_TOOL_OPTIONS"] = java_tool_options_;
    options.environment["_JAVA_OPTIONS"] = std::nullopt;
    options.environment["NOTIFY_SOCKET"] = notify_socket_;
    options.working_directory = launcher_.Root().Path();  // where a crashing VM leaves its report
    return RunLauncher(launcher_, arguments, options);
  }

  // A start, then the end of the assembler it started: the archive is complete afterwards.
  ProcessResult Start(const std::vector<std::string>& arguments = {}) const {
    const size_t before = Trace().size();
    ProcessResult result = StartOnly(arguments);
    for (const pid_t assembler : AssemblersIn(Trace().substr(before))) EXPECT_TRUE(WaitUntilGone(assembler));
    return result;
  }

  fs::path TracePath() const { return launcher_.Root() / "trace.txt"; }
  std::string Trace() const { return fs::exists(TracePath()) ? ReadFile(TracePath()) : std::string(); }

  // No assembler outlives the test's folders.
  void TearDown() override {
    for (const pid_t assembler : AssemblersIn(Trace())) WaitUntilGone(assembler);
  }

  // Report's input arguments, after a start that must succeed.
  std::vector<std::string> ReportedOptions() {
    const std::string main_class = "zevtest.Report";
    Configure(runtime_, main_class, extra_lines_);
    const ProcessResult result = Start();
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return InputArguments(result.out);
  }

  fs::path Jar() const { return launcher_.Folder() / "app.jar"; }
  fs::path CacheFolder() const { return cache_root_ / "Sharing Test" / "e2e"; }

  // The launcher's archives in the cache folder (temporary ones too), by name.
  std::vector<std::string> CacheFiles() const { return FileNamesIn(CacheFolder()); }

  // Starts Hello once (it has the archive written) and returns the next start's options.
  std::vector<std::string> WarmUp() {
    Configure(runtime_, "zevtest.Hello", extra_lines_);
    const ProcessResult first = Start();
    EXPECT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.out, "Hello\n");
    return ReportedOptions();
  }

  StagedLauncher launcher_{"tool"};
  fs::path cache_root_ = launcher_.Root() / "cache";
  Runtime runtime_ = kJdk17;
  std::string sharing_ = "Auto";
  std::string extra_lines_;
  std::optional<std::string> java_tool_options_;
  std::optional<std::string> notify_socket_;
};

class SharingOnEachRuntime : public SharingE2E, public ::testing::WithParamInterface<Runtime> {
 protected:
  void SetUp() override {
    runtime_ = GetParam();
    SKIP_WITHOUT(runtime_);
  }

  // The option that names the archive once it is warm.
  std::string WarmArchive() {
    std::string option = OptionStartingWith(WarmUp(), runtime_.use);
    EXPECT_FALSE(option.empty()) << "no archive named";
    return option;
  }
};

// The first start has the VM write the archive; the next ones map it, and the program's
// output stays what it is without the key. The VM's own messages stay off standard output.
TEST_P(SharingOnEachRuntime, FirstStartWritesTheNextOnesUseIt) {
  const Runtime& runtime = runtime_;
  sharing_ = "";
  Configure(runtime, "zevtest.ClassHeavy");
  const ProcessResult without = Start();
  ASSERT_EQ(without.exit_status, 0) << without.err;
  ASSERT_TRUE(CacheFiles().empty());

  sharing_ = "auto";
  Configure(runtime, "zevtest.ClassHeavy");
  const ProcessResult writing = Start();
  EXPECT_EQ(writing.exit_status, 0) << writing.err;
  EXPECT_EQ(writing.out, without.out);
  // The child that assembles the ahead-of-time cache says which options it picked up; the
  // VM prints that line whatever its options say.
  for (size_t at = 0; at < writing.err.size();) {
    const size_t end = writing.err.find('\n', at);
    EXPECT_EQ(writing.err.compare(at, 28, "Picked up JAVA_TOOL_OPTIONS:"), 0) << writing.err;
    at = end == std::string::npos ? writing.err.size() : end + 1;
  }

  const std::string log = (launcher_.Root() / "classes.log").string();
  extra_lines_ = "Virtual Machine Parameters=-Xlog:class+load=info:file=" + log;
  Configure(runtime, "zevtest.ClassHeavy", extra_lines_);
  const ProcessResult using_it = Start();
  EXPECT_EQ(using_it.exit_status, 0) << using_it.err;
  EXPECT_EQ(using_it.out, without.out);
  EXPECT_EQ(using_it.err, "");
  const std::string loaded = ReadFile(log);
  EXPECT_NE(loaded.find("zevtest.ClassHeavy source: shared objects file"), std::string::npos) << loaded.substr(0, 2000);

  const std::string archive = OptionStartingWith(ReportedOptions(), runtime.use);
  ASSERT_FALSE(archive.empty());
  const fs::path path = archive.substr(runtime.use.size());
  EXPECT_EQ(path.parent_path(), CacheFolder());
  EXPECT_EQ(path.extension(), runtime.extension);
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{path.filename().string()});
  EXPECT_NE(ReadFile(launcher_.Root() / "trace.txt").find("class data sharing: using"), std::string::npos);

  // The header check accepts the VM's own archive, and not the same cut short.
  const std::string bytes = ReadFile(path);
  const ArchiveKind kind = runtime.kind;
  EXPECT_TRUE(IsCompleteArchive(std::string_view(bytes).substr(0, kArchiveHeaderBytes), bytes.size(), kind));
  EXPECT_FALSE(IsCompleteArchive(std::string_view(bytes).substr(0, kArchiveHeaderBytes), bytes.size() / 2, kind));
}

TEST_P(SharingOnEachRuntime, ChangedJarGetsANewArchive) {
  const Runtime& runtime = runtime_;
  const std::string first = WarmArchive();
  // The same jar written again: a new modification time.
  fs::last_write_time(Jar(), fs::last_write_time(Jar()) + std::chrono::seconds(5));
  const std::string rewritten = OptionStartingWith(ReportedOptions(), runtime.write);
  ASSERT_FALSE(rewritten.empty());
  // What is left is the new key's: its class list, and the archive assembled from it.
  const std::string new_key = fs::path(rewritten.substr(runtime.write.size())).filename().string().substr(0, 39);
  for (const std::string& file : CacheFiles()) EXPECT_EQ(file.substr(0, 39), new_key) << file;
  const std::string second = OptionStartingWith(ReportedOptions(), runtime.use);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
}

TEST_P(SharingOnEachRuntime, TwoFirstStartsAtOnceBothSucceedAndLeaveOneArchive) {
  const Runtime& runtime = runtime_;
  Configure(runtime, "zevtest.ClassHeavy");
  ProcessResult results[2];
  std::thread other([&] { results[1] = Start(); });
  results[0] = Start();
  other.join();
  for (const ProcessResult& result : results) {
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("ClassHeavy ", 0), 0u) << result.out;
  }
  const std::string archive = OptionStartingWith(ReportedOptions(), runtime.use);
  ASSERT_FALSE(archive.empty());
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{fs::path(archive.substr(runtime.use.size())).filename().string()});
  EXPECT_EQ(OptionStartingWith(ReportedOptions(), runtime.use), archive);
}

// Garbage or a cut-off archive in place of the archive: the start succeeds without it (JDK
// 17 would fail with SIGBUS mapping a cut-off one), and a fresh one is written.
TEST_P(SharingOnEachRuntime, BrokenArchiveIsNoticedAndReplaced) {
  const Runtime& runtime = runtime_;
  const std::string archive = WarmArchive();
  const fs::path path = archive.substr(runtime.use.size());
  const std::string intact = ReadFile(path);
  for (const std::string& broken : {std::string("garbage"), intact.substr(0, intact.size() / 2)}) {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(path, broken);
    Configure(runtime, "zevtest.ClassHeavy");
    const ProcessResult result = Start();
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("ClassHeavy ", 0), 0u) << result.out;
    EXPECT_EQ(OptionStartingWith(ReportedOptions(), runtime.use), archive) << broken.size();
  }
}

// A cache path of 300 characters works on Linux.
TEST_P(SharingOnEachRuntime, LongCachePath) {
  const size_t room = 300 - (launcher_.Root() / "Sharing Test" / "e2e").string().size();
  cache_root_ = launcher_.Root() / std::string(room / 2, 'c') / std::string(room - room / 2 - 2, 'd');
  fs::create_directories(cache_root_);
  ASSERT_EQ(CacheFolder().string().size(), 300u);
  EXPECT_FALSE(WarmArchive().empty());
}

// The first start only records: it ends with the program's own code (System.exit here)
// while the assembler it started still runs, detached: a session of its own, the lowest
// priority, the null device for its streams, no service manager's socket. Once the
// assembler has ended, the next start maps its archive.
TEST_P(SharingOnEachRuntime, FirstStartEndsWhileTheAssemblerRuns) {
  notify_socket_ = "/run/nobody/notify";
  Configure(runtime_, "zevtest.Exit");
  const ProcessResult first = StartOnly({"7"});
  EXPECT_EQ(first.exit_status, 7) << first.err;
  EXPECT_EQ(first.err, "");
  const std::vector<pid_t> assemblers = AssemblersIn(Trace());
  ASSERT_EQ(assemblers.size(), 1u) << Trace();
  const pid_t assembler = assemblers[0];
  EXPECT_TRUE(Runs(assembler)) << "the launcher waited for its assembler";
  EXPECT_NE(Trace().find("class data sharing: recording for the archive"), std::string::npos) << Trace();
  const std::string proc = "/proc/" + std::to_string(assembler);
  EXPECT_EQ(::getsid(assembler), assembler);
  errno = 0;
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(assembler)), 19);
  for (const char* stream : {"/fd/0", "/fd/1", "/fd/2"}) EXPECT_EQ(fs::read_symlink(proc + stream), "/dev/null");
  EXPECT_EQ(ReadFile(proc + "/environ").find("NOTIFY_SOCKET="), std::string::npos);
  EXPECT_EQ(fs::path(ReadFile(proc + "/cmdline").c_str()), runtime_.home / "bin" / "java");
  ASSERT_TRUE(WaitUntilGone(assembler));

  const std::string log = (launcher_.Root() / "classes.log").string();
  Configure(runtime_, "zevtest.Exit", "Virtual Machine Parameters=-Xlog:class+load=info:file=" + log);
  const ProcessResult next = Start({"5"});
  EXPECT_EQ(next.exit_status, 5) << next.err;
  EXPECT_NE(ReadFile(log).find("zevtest.Exit source: shared objects file"), std::string::npos);
  EXPECT_TRUE(AssemblersIn(Trace()).size() == 1u) << Trace();
}

// Two first starts at once: one assembler; the other start records in vain or not at all.
TEST_P(SharingOnEachRuntime, TwoFirstStartsAtOnceGiveOneAssembler) {
  Configure(runtime_, "zevtest.ClassHeavy");
  ProcessResult results[2];
  std::thread other([&] { results[1] = StartOnly(); });
  results[0] = StartOnly();
  other.join();
  for (const ProcessResult& result : results) EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::vector<pid_t> assemblers = AssemblersIn(Trace());
  EXPECT_EQ(assemblers.size(), 1u) << Trace();
  for (const pid_t assembler : assemblers) ASSERT_TRUE(WaitUntilGone(assembler));
  EXPECT_FALSE(OptionStartingWith(ReportedOptions(), runtime_.use).empty()) << Trace();
}

// A start while the assembler runs neither records nor waits; a killed assembler leaves
// nothing that a later start takes for an archive, and the start after it records again.
TEST_P(SharingOnEachRuntime, KilledAssemblerLeavesNoArchive) {
  Configure(runtime_, "zevtest.ClassHeavy");
  ASSERT_EQ(StartOnly().exit_status, 0);
  const std::vector<pid_t> assemblers = AssemblersIn(Trace());
  ASSERT_EQ(assemblers.size(), 1u) << Trace();
  const size_t before = Trace().size();
  const ProcessResult meanwhile = StartOnly();
  EXPECT_EQ(meanwhile.exit_status, 0) << meanwhile.err;
  const std::string during = Trace().substr(before);
  EXPECT_NE(during.find("skipped: the archive's assembler still runs"), std::string::npos) << during;
  EXPECT_EQ(during.find("recording"), std::string::npos) << during;
  ::kill(assemblers[0], SIGKILL);
  ASSERT_TRUE(WaitUntilGone(assemblers[0]));
  for (const std::string& file : CacheFiles()) EXPECT_FALSE(file.ends_with(runtime_.extension)) << file;
  const size_t after_kill = Trace().size();
  EXPECT_EQ(Start().exit_status, 0);
  EXPECT_NE(Trace().substr(after_kill).find("recording for the archive"), std::string::npos) << Trace();
  EXPECT_FALSE(OptionStartingWith(ReportedOptions(), runtime_.use).empty()) << Trace();
}

// A damaged archive whose header is intact (so the launcher's header check takes it) can
// crash the VM at every start. The start after the one that crashed replaces it: at most
// one start fails, and the ones after it succeed, the next with a fresh archive.
TEST_P(SharingOnEachRuntime, DamagedArchiveCostsAtMostOneStart) {
  struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
  };
  const Damage damages[] = {
      {"64 KiB of random bytes at 192 KiB",
       [](std::string& bytes) {
         std::mt19937 random(28);
         for (size_t i = 192 * 1024; i < 256 * 1024 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
       }},
      {"the body after the header zeroed",
       [](std::string& bytes) { std::fill(bytes.begin() + kArchiveHeaderBytes, bytes.end(), '\0'); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const std::string archive = WarmArchive();
    const fs::path path = archive.substr(runtime_.use.size());
    std::string bytes = ReadFile(path);
    damage.apply(bytes);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(path, bytes);
    ASSERT_TRUE(IsCompleteArchive(std::string_view(bytes).substr(0, kArchiveHeaderBytes), bytes.size(), runtime_.kind));
    Configure(runtime_, "zevtest.ClassHeavy");
    int failed = 0;
    for (int start = 0; start < 4; ++start) {
      const ProcessResult result = Start();
      if (result.exit_status != 0) ++failed;
      if (start > 0) {
        EXPECT_EQ(result.exit_status, 0) << "start " << start << ": " << result.err.substr(0, 400);
      }
    }
    EXPECT_LE(failed, 1);
    // A damage the VM copes with (it maps no archive then) leaves it; one that crashed it goes.
    if (failed > 0) {
      EXPECT_TRUE(ReadFile(path) != bytes) << "the damaged archive is still there";
    }
  }
}

// A failing assembler changes nothing for the program: a java launcher that cannot be run,
// one that fails, one that leaves a broken file. The next start records again.
TEST_P(SharingOnEachRuntime, FailingAssemblerChangesNothingForTheProgram) {
  struct Java {
    const char* name;
    std::string text;
  };
  const Java javas[] = {
      {"not a program", "not a program\n"},
      {"fails", "#!/bin/sh\nexit 1\n"},
      {"leaves garbage",
       "#!/bin/sh\nfor a; do case $a in -XX:SharedArchiveFile=*) echo garbage >\"${a#*=}\";; esac; done\nexit 0\n"},
  };
  const Runtime real = runtime_;
  for (const Java& java : javas) {
    SCOPED_TRACE(java.name);
    const fs::path home = launcher_.Root() / ("runtime-" + std::to_string(&java - javas));
    fs::create_directories(home / "bin");
    fs::copy_file(real.home / "release", home / "release");
    fs::create_directory_symlink(real.home / "lib", home / "lib");
    WriteFile(home / "bin" / "java", java.text);
    fs::permissions(home / "bin" / "java", fs::perms::owner_all);
    Runtime staged = real;
    staged.home = home;
    Configure(staged, "zevtest.Exit");
    for (int start = 0; start < 2; ++start) {
      const size_t before = Trace().size();
      const ProcessResult result = Start({"9"});
      EXPECT_EQ(result.exit_status, 9) << result.err;
      EXPECT_EQ(result.err, "");
      EXPECT_NE(Trace().substr(before).find("recording for the archive"), std::string::npos) << Trace();
    }
    for (const std::string& file : CacheFiles()) EXPECT_FALSE(file.ends_with(runtime_.extension)) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, SharingOnEachRuntime, ::testing::Values(kJdk17, kJdk25),
                         [](const auto& info) { return std::string(info.param.test_name); });

TEST_F(SharingE2E, ConfiguredSharingAddsNothing) {
  struct Case {
    std::string parameters{};
    std::optional<std::string> java_tool_options{};
  };
  const Case cases[] = {
      {.parameters = "-Xshare:off"},
      {.parameters = "-XX:SharedArchiveFile=/nonexistent.jsa -Xshare:auto"},
      {.java_tool_options = "-Xmx64m -Xshare:off"},
  };
  for (const Case& c : cases) {
    extra_lines_ = "Virtual Machine Parameters=" + c.parameters;
    java_tool_options_ = c.java_tool_options;
    for (const std::string& option : ReportedOptions()) {
      EXPECT_EQ(option.find(CacheFolder().string()), std::string::npos) << option;
      EXPECT_EQ(option.rfind("-Xlog", 0), std::string::npos) << option;
      EXPECT_EQ(option.find("AutoCreateSharedArchive"), std::string::npos) << option;
    }
    EXPECT_TRUE(CacheFiles().empty());
  }
}

TEST_F(SharingE2E, SharingIsOffWithoutTheKeyAndForOtherValues) {
  for (const std::string value : {"", "yes", "on", "auto2"}) {
    sharing_ = value;
    for (const std::string& option : ReportedOptions()) EXPECT_EQ(option.find("Archive"), std::string::npos) << value;
    EXPECT_FALSE(fs::exists(CacheFolder())) << value;
  }
}

// A cache root that is a file: no folder can be made, the program starts without sharing.
TEST_F(SharingE2E, UnwritableCacheStartsWithoutAnArchive) {
  WriteFile(cache_root_, "not a folder");
  Configure(kJdk17, "zevtest.Hello");
  const ProcessResult result = Start();
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "Hello\n");
  for (const std::string& option : ReportedOptions()) EXPECT_EQ(option.find("Archive"), std::string::npos) << option;
}

// The owner of a sticky folder may rename what lies in it: a cache root of another user
// (open to all and sticky, as a shared /tmp-like folder would be) is not used.
TEST_F(SharingE2E, CacheRootOfAnotherUserIsNotUsed) {
  std::string reason;
  const std::optional<uid_t> other = OtherUserId(&reason);
  if (!other) {
    GTEST_SKIP() << reason;
  }
  fs::create_directories(cache_root_);
  ASSERT_EQ(::chown(cache_root_.c_str(), *other, *other), 0);
  ASSERT_EQ(::chmod(cache_root_.c_str(), 01777), 0);
  Configure(kJdk17, "zevtest.Hello");
  const ProcessResult result = Start();
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "Hello\n");
  EXPECT_NE(Trace().find("skipped: the cache folder"), std::string::npos) << Trace();
  for (const std::string& option : ReportedOptions()) EXPECT_EQ(option.find("Shared"), std::string::npos) << option;
  EXPECT_FALSE(fs::exists(cache_root_ / "Sharing Test"));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEV_ADDRESS_SANITIZER 1
#endif
#endif

// Temurin 25 without its java launcher (a runtime made with jlink --strip-native-commands
// has none) cannot assemble the ahead-of-time cache: the auto-created archive instead.
TEST_F(SharingE2E, RuntimeWithoutJavaLauncherGetsTheAutoCreatedArchive) {
  SKIP_WITHOUT(kJdk25);
#ifdef ZEV_ADDRESS_SANITIZER
  // Writing a dynamic archive, Temurin 25 copies objects with memcpy past the end of their
  // malloc'd blocks (ArchiveBuilder::make_shallow_copy); the sanitizer of the launcher's
  // process reports that and ends the process.
  GTEST_SKIP() << "Temurin 25 reads past its own blocks while it writes a dynamic archive";
#endif
  const fs::path stripped = launcher_.Root() / "runtime";
  fs::create_directories(stripped);
  fs::copy_file(kTemurin25 / "release", stripped / "release");
  fs::create_directory_symlink(kTemurin25 / "lib", stripped / "lib");
  runtime_ = Runtime{.name = "Temurin 25 without bin/java",
                     .home = stripped,
                     .use = "-XX:SharedArchiveFile=",
                     .write = "-XX:SharedArchiveFile=",
                     .extension = ".jsa"};
  const std::vector<std::string> options = WarmUp();
  EXPECT_FALSE(OptionStartingWith(options, "-XX:+AutoCreateSharedArchive").empty());
  const std::string archive = OptionStartingWith(options, runtime_.use);
  ASSERT_FALSE(archive.empty());
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{fs::path(archive.substr(runtime_.use.size())).filename().string()});
  EXPECT_NE(ReadFile(launcher_.Root() / "trace.txt").find("class data sharing: using"), std::string::npos);
}

}  // namespace
}  // namespace zev::test
