// A runtime fetched on consent, end to end with a real runtime: a java.base runtime made
// with the installed JDK's jlink, packed as .tar.gz and .zip, served on loopback by the
// test, and a launcher that finds no other runtime it may use ("JVM Source=only_JRE": every
// installed runtime here is a JDK; a fetched runtime is taken whatever its kind). The
// question is answered on a pseudo-terminal, as a user would.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/archive_samples.h"
#include "support/inspector.h"
#include "support/jdk_posix.h"
#include "support/launch.h"
#include "support/loopback_server.h"
#include "support/process_posix.h"
#include "support/pty_process_posix.h"
#include "support/test_support.h"
#include "util/sha256.h"

namespace zev::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kQuestionHint = "[y/N]";
constexpr const char* kNotFound = "The Java Runtime Environment (JRE) was not found.";

std::string HashOf(const std::string& bytes) { return U8(DigestHex(Sha256Of(bytes))); }

// The jlinked runtime and its two archives, made once for the whole program.
struct RuntimeArchives {
  TempDir dir;
  fs::path tar_gz, zip;
  std::string tar_gz_sha256, zip_sha256;
};

const RuntimeArchives& Archives() {
  static RuntimeArchives* archives = [] {
    auto* made = new RuntimeArchives;
    const fs::path runtime = made->dir / "jre";
    const ProcessResult jlink = RunProcess({kJdk + "/bin/jlink", "--add-modules", "java.base", "--strip-debug",
                                            "--no-man-pages", "--no-header-files", "--output", runtime.string()});
    EXPECT_EQ(jlink.exit_status, 0) << jlink.err;
    made->tar_gz = made->dir / "jre.tar.gz";
    made->zip = made->dir / "jre.zip";
    EXPECT_EQ(
        RunProcess({"/bin/tar", "czf", made->tar_gz.string(), "-C", made->dir.Path().string(), "jre"}).exit_status, 0);
    WriteFile(made->zip, ZipOf(EntriesOfFolder(runtime, "jre")));
    made->tar_gz_sha256 = HashOf(ReadFile(made->tar_gz));
    made->zip_sha256 = HashOf(ReadFile(made->zip));
    return made;
  }();
  return *archives;
}

// A 64-bit (or, with `thirty_two_bit`, 32-bit) ELF header where a runtime's JVM library is:
// enough for the checks, which never load a refused runtime.
std::string ElfHeader(bool thirty_two_bit) {
  std::string header(64, '\0');
  header.replace(0, 4,
                 "\x7f"
                 "ELF");
  header[4] = thirty_two_bit ? 1 : 2;
  return header;
}

// A made-up runtime folder in an archive: a JVM library and, unless left out, a release file.
std::string MadeUpRuntime(bool thirty_two_bit, const std::string& version) {
  std::vector<SampleEntry> entries = {{.name = "jre/", .kind = SampleEntry::kDirectory},
                                      {.name = "jre/lib/server/libjvm.so", .data = ElfHeader(thirty_two_bit)}};
  if (!version.empty()) entries.push_back({.name = "jre/release", .data = "JAVA_VERSION=\"" + version + "\"\n"});
  return TarGzOf(entries);
}

// A staged launcher whose INI names the archive, with a store and a settings folder of its own.
class FetchingLauncher {
 public:
  explicit FetchingLauncher(const std::string& archive_lines, const std::string& more_lines = "") {
    Configure(archive_lines, more_lines);
  }

  void Configure(const std::string& archive_lines, const std::string& more_lines = "") const {
    launcher_.WriteIni(
        "[Product Information]\nProduct Name=Fetch Test\n[Java Runtime Environment]\n"
        "Main Class=zevtest.RuntimeHome\nJVM Source=only_JRE\n" +
        archive_lines + more_lines + "\n[Class Path]\nClass Path=" + std::string(ZEV_TEST_JAR) + "\n");
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"XDG_DATA_HOME", (Root() / "data").string()},
            {"XDG_CONFIG_HOME", (Root() / "config").string()},
            {"LC_ALL", "en_US.UTF-8"},
            {"ZEVLAUNCH_TRACE", (Root() / "trace.txt").string()},
            {"JAVA_HOME", std::nullopt}};
  }

  std::unique_ptr<PtyProcess> StartOnTerminal() const {
    return std::make_unique<PtyProcess>(std::vector<std::string>{launcher_.Executable().string(), "one"},
                                        Environment());
  }

  // Starts on a terminal and answers the question when it comes (`answer`); without an
  // answer, none must come.
  int RunOnTerminal(const std::optional<std::string>& answer, std::string& shown) const {
    auto process = StartOnTerminal();
    if (answer) {
      EXPECT_TRUE(process->WaitForText(kQuestionHint)) << process->Shown();
      process->Type(*answer + "\n");
    }
    const int status = process->Finish();
    shown = process->Shown();
    if (!answer) {
      EXPECT_EQ(shown.find(kQuestionHint), std::string::npos) << shown;
    }
    return status;
  }

  // The inspector's JSON report of a start.
  std::string Inspect() const {
    return RunInspector({"--json", launcher_.Executable().string()}, {.environment = Environment()}).out;
  }

  fs::path Root() const { return launcher_.Root().Path(); }
  fs::path Store() const { return Root() / "data" / "zevlaunch-runtimes"; }
  std::string Trace() const { return ReadFile(Root() / "trace.txt"); }
  // The names in the store other than its lock file.
  std::vector<std::string> StoreNames() const {
    std::vector<std::string> names = FileNamesIn(Store());
    std::erase(names, "lock");
    return names;
  }
  std::string StoredHome(const std::string& sha256) const { return "java.home=" + (Store() / sha256 / "jre").string(); }

 private:
  StagedLauncher launcher_;
};

std::string ArchiveLines(const std::string& url, const std::string& sha256, const std::string& size = "") {
  std::string lines = "Runtime Archive URL=" + url + "\nRuntime Archive SHA-256=" + sha256 + "\n";
  if (!size.empty()) lines += "Runtime Archive Size=" + size + "\n";
  return lines;
}

TEST(FetchRuntimeE2E, FetchesOnConsentThenUsesTheStoreAndAsksAgainForANewHash) {
  const RuntimeArchives& archives = Archives();
  LoopbackServer server;
  server.Serve("/jre.tar.gz", {.file = archives.tar_gz});
  server.Serve("/jre.zip", {.file = archives.zip});
  FetchingLauncher launcher(
      ArchiveLines(server.Url("/jre.tar.gz"), archives.tar_gz_sha256, std::to_string(fs::file_size(archives.tar_gz))));
  // The inspector shows the step as the start would take it, and fetches nothing.
  const std::string before = launcher.Inspect();
  EXPECT_EQ(JsonString(before, "decision"), "ask the user") << before;
  EXPECT_EQ(JsonString(before, "sha256"), archives.tar_gz_sha256);
  EXPECT_EQ(JsonString(before, "store_folder"), (launcher.Store() / archives.tar_gz_sha256).string());
  EXPECT_EQ(server.AllRequests(), 0);
  std::string shown;
  EXPECT_EQ(launcher.RunOnTerminal("y", shown), 0) << shown;
  EXPECT_NE(shown.find("download one from 127.0.0.1 (15 MB)"), std::string::npos) << shown;
  EXPECT_EQ(JsonString(launcher.Inspect(), "decision"), "use the stored runtime");
  EXPECT_NE(shown.find(launcher.StoredHome(archives.tar_gz_sha256)), std::string::npos) << shown;
  EXPECT_NE(shown.find("[one]"), std::string::npos);
  EXPECT_EQ(server.Requests("/jre.tar.gz"), 1);
  EXPECT_EQ(launcher.StoreNames(), std::vector<std::string>{archives.tar_gz_sha256});
  // Nothing remembered: a runtime installed later, or a new hash, takes effect at once.
  EXPECT_FALSE(fs::exists(launcher.Root() / "config"));

  // The second start takes the stored runtime: no question, no request, no terminal needed.
  const LaunchResult again = Launch(launcher.Root() / "tool", {.environment = launcher.Environment()});
  EXPECT_EQ(again.exit_code, 0u) << again.err;
  EXPECT_NE(again.out.find(launcher.StoredHome(archives.tar_gz_sha256)), std::string::npos) << again.out;
  EXPECT_EQ(server.AllRequests(), 1);

  // A new hash in the INI file (the zip of the same runtime) asks again and fetches that one.
  launcher.Configure(ArchiveLines(server.Url("/jre.zip"), archives.zip_sha256));
  EXPECT_EQ(launcher.RunOnTerminal("yes", shown), 0) << shown;
  EXPECT_NE(shown.find("download one from 127.0.0.1 and keep"), std::string::npos) << shown;
  EXPECT_NE(shown.find(launcher.StoredHome(archives.zip_sha256)), std::string::npos) << shown;
  EXPECT_EQ(server.Requests("/jre.zip"), 1);
  EXPECT_EQ(launcher.StoreNames().size(), 2u);
}

// Every way a fetch is refused or never starts: the store is left without a runtime, the
// start ends as without the keys (the requirement message and 255), a message says what
// went wrong where something did.
TEST(FetchRuntimeE2E, RefusalsLeaveNoRuntimeAndEndAsWithoutTheKeys) {
  const RuntimeArchives& archives = Archives();
  const std::string good = MadeUpRuntime(false, "17.0.15");
  const auto unsafe = [](std::vector<SampleEntry> entries) {
    entries.insert(entries.begin(), {.name = "jre/", .kind = SampleEntry::kDirectory});
    return TarGzOf(entries);
  };
  struct Case {
    const char* what;
    std::string body;     // served at /a.tar.gz with its own hash, unless the row says otherwise
    ServedFile served{};  // how it is served (the body is filled in)
    std::string lines{};  // the archive lines; empty: the URL and the body's hash
    std::string more_lines{};
    std::optional<std::string> answer = "y";  // nothing: no question may come
    const char* message = nullptr;            // a failure message that must be shown
    bool terminal = true;
  };
  LoopbackServer server;
  const std::string url = server.Url("/a.tar.gz");
  const std::string zeros = unsafe({{.name = "jre/zeros", .data = std::string(20 << 20, '\0')}});
  const Case cases[] = {
      {"wrong hash", good, {}, ArchiveLines(url, std::string(64, 'a')), "", "y", "its SHA-256 checksum is not the one"},
      {"truncated transfer",
       archives.tar_gz.string(),
       {.cut_after = 1 << 20},
       ArchiveLines(url, archives.tar_gz_sha256),
       "",
       "y",
       "no connection could be made, or it broke off"},
      {"over the size bound", good, {}, ArchiveLines(url, HashOf(good), "100"), "", "y", "it is larger than 1 KB"},
      {"HTTP 404", good, {.status = 404}, "", "", "y", "the server answered with HTTP status 404"},
      {"HTTP 500", good, {.status = 500}, "", "", "y", "the server answered with HTTP status 500"},
      {"redirect to ftp",
       good,
       {.status = 302, .location = "ftp://127.0.0.1/a.tar.gz"},
       "",
       "",
       "y",
       "neither http:// nor https://"},
      {"absolute entry",
       unsafe({{.name = "/tmp/evil", .data = "x"}}),
       {},
       "",
       "",
       "y",
       "entries that may not be unpacked"},
      {"entry with ..", unsafe({{.name = "jre/../../evil", .data = "x"}}), {}, "", "", "y", "may not be unpacked"},
      {"reserved name", unsafe({{.name = "jre/NUL.txt", .data = "x"}}), {}, "", "", "y", "may not be unpacked"},
      {"stream colon", unsafe({{.name = "jre/lib:stream", .data = "x"}}), {}, "", "", "y", "may not be unpacked"},
      {"link outside",
       unsafe({{.name = "jre/lib", .data = "../../..", .kind = SampleEntry::kLink}}),
       {},
       "",
       "",
       "y",
       "may not be unpacked"},
      {"more bytes than ten times the archive", zeros, {}, "", "", "y", "may not be unpacked"},
      {"32-bit runtime", MadeUpRuntime(true, "17.0.15"), {}, "", "", "y", "not a Java runtime this application can use"},
      {"outside the version limits",
       good,
       {},
       "",
       "Minimum Version=18\n",
       "y",
       "not a Java runtime this application can use (minimum version 18.0)"},
      {"no release file", MadeUpRuntime(false, ""), {}, "", "", "y", "not a Java runtime this application can use"},
      {"no consent", good, {}, "", "", "n", nullptr},
      {"no hash", good, {}, "Runtime Archive URL=" + url + "\n", "", std::nullopt, nullptr},
      {"malformed hash", good, {}, ArchiveLines(url, "sha256:" + HashOf(good)), "", std::nullopt, nullptr},
      {"ftp address", good, {}, ArchiveLines("ftp://127.0.0.1/a.tar.gz", HashOf(good)), "", std::nullopt, nullptr},
      {"file address", good, {}, ArchiveLines("file:///tmp/a.tar.gz", HashOf(good)), "", std::nullopt, nullptr},
      {"service", good, {}, "", "[Application]\nApplication Type=service\n", std::nullopt, nullptr},
      {"no terminal", good, {}, "", "", std::nullopt, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServedFile served = c.served;
    if (c.body == archives.tar_gz.string()) {
      served.file = archives.tar_gz;
    } else {
      served.body = c.body;
    }
    server.Serve("/a.tar.gz", served);
    const int before = server.AllRequests();
    FetchingLauncher launcher(c.lines.empty() ? ArchiveLines(url, HashOf(c.body)) : c.lines, c.more_lines);
    std::string shown;
    int status = 0;
    if (c.terminal) {
      status = launcher.RunOnTerminal(c.answer, shown);
    } else {
      const LaunchResult result = Launch(launcher.Root() / "tool", {.environment = launcher.Environment()});
      status = static_cast<int>(result.exit_code);
      shown = result.err;
    }
    EXPECT_EQ(status, 255) << shown;
    EXPECT_NE(shown.find(kNotFound), std::string::npos) << shown;
    if (c.message != nullptr) {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    }
    const bool fetched = c.answer && *c.answer == "y";
    EXPECT_EQ(server.AllRequests() - before, fetched ? 1 : 0);
    EXPECT_EQ(launcher.StoreNames(), std::vector<std::string>{}) << launcher.Trace();
  }
}

// The temporaries a killed start left are removed by the next, which then succeeds.
TEST(FetchRuntimeE2E, AStartKilledWhileFetchingIsCleanedUpAfterByTheNext) {
  const RuntimeArchives& archives = Archives();
  const auto has_temporary = [](const FetchingLauncher& launcher, const std::string& kind) {
    for (const std::string& name : launcher.StoreNames()) {
      if (name.ends_with(kind)) return true;
    }
    return false;
  };
  for (const std::string kind : {".download", ".unpack"}) {
    SCOPED_TRACE(kind);
    LoopbackServer server;
    FetchingLauncher launcher(ArchiveLines(server.Url("/jre.tar.gz"), archives.tar_gz_sha256));
    const bool during_download = kind == ".download";
    if (during_download) {
      server.Serve("/jre.tar.gz", {.file = archives.tar_gz, .pause_after = 1 << 20});
    } else {
      server.Serve("/jre.tar.gz", {.file = archives.tar_gz});
    }
    {
      auto killed = launcher.StartOnTerminal();
      ASSERT_TRUE(killed->WaitForText(kQuestionHint));
      killed->Type("y\n");
      if (during_download) {
        ASSERT_TRUE(server.WaitUntilPaused(30s));
      }
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (!has_temporary(launcher, kind) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200us);
      ASSERT_TRUE(has_temporary(launcher, kind)) << launcher.Trace();
      killed->Kill();
      killed->Finish();
    }
    server.Resume();
    server.Serve("/jre.tar.gz", {.file = archives.tar_gz});
    std::string shown;
    EXPECT_EQ(launcher.RunOnTerminal("y", shown), 0) << shown;
    EXPECT_NE(shown.find(launcher.StoredHome(archives.tar_gz_sha256)), std::string::npos) << shown;
    EXPECT_EQ(launcher.StoreNames(), std::vector<std::string>{archives.tar_gz_sha256});
    EXPECT_NE(launcher.Trace().find(kind + "\", left by a start that ended before it finished"), std::string::npos);
  }
}

// Two starts that both need the runtime: the second waits for the first's download and uses
// its folder; one request reaches the server and both programs run.
TEST(FetchRuntimeE2E, TwoStartsAtOnceFetchTheRuntimeOnce) {
  const RuntimeArchives& archives = Archives();
  LoopbackServer server;
  server.Serve("/jre.tar.gz", {.file = archives.tar_gz, .pause_after = 1 << 20});
  FetchingLauncher launcher(ArchiveLines(server.Url("/jre.tar.gz"), archives.tar_gz_sha256));
  auto first = launcher.StartOnTerminal();
  ASSERT_TRUE(first->WaitForText(kQuestionHint));
  first->Type("y\n");
  ASSERT_TRUE(server.WaitUntilPaused(30s));
  auto second = launcher.StartOnTerminal();
  ASSERT_TRUE(second->WaitForText(kQuestionHint));
  second->Type("y\n");
  EXPECT_TRUE(second->WaitForText("Waiting for another start of this application")) << second->Shown();
  server.Resume();
  EXPECT_EQ(first->Finish(), 0) << first->Shown();
  EXPECT_EQ(second->Finish(), 0) << second->Shown();
  for (const PtyProcess* process : {first.get(), second.get()}) {
    EXPECT_NE(process->Shown().find(launcher.StoredHome(archives.tar_gz_sha256)), std::string::npos)
        << process->Shown();
  }
  EXPECT_EQ(server.AllRequests(), 1);
}

}  // namespace
}  // namespace zev::test
