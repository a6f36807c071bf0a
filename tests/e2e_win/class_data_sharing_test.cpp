// "Class Data Sharing=auto" on Windows, against the stand-in runtime: which options a
// runtime gets by the version its release file names (the stand-in rejects the ones a VM
// of that version does not know, as a real one does), and the archive's life in
// %LOCALAPPDATA%: the stand-in writes it at exit, read-only as a VM does (or records its
// class list, and the stand-in java.exe assembles the archive in a detached process after
// the launcher), and the next start moves it into place and names it.
#include <gtest/gtest.h>

#include <sstream>

#include "jvm_launch_win.h"
#include "os/handles_win.h"

namespace zev::test {
namespace {

using Lines = std::vector<std::string>;

// The options the runtime was given, in order, without the hooks.
Lines RecordedOptions(const std::string& record) {
  Lines options;
  std::istringstream lines(record);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("option ", 0) != 0) continue;
    const std::string option = line.substr(7, line.rfind(" extra=") - 7);
    if (option != "abort" && option != "exit") options.push_back(option);
  }
  return options;
}

// The options the launcher added for sharing (the configured ones are -D and -Xshare ones).
Lines SharingOptions(const std::string& record) {
  Lines added;
  for (const std::string& option : RecordedOptions(record)) {
    if (option.rfind("-XX:", 0) == 0 || option.rfind("-Xlog:", 0) == 0) added.push_back(option);
  }
  return added;
}

// The option's beginnings, with <archive> for the cache folder's path.
bool Matches(const Lines& options, const Lines& shape, const std::string& folder) {
  if (options.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    std::string expected = shape[i];
    const size_t at = expected.find("<archive>");
    if (at != std::string::npos) expected.replace(at, 9, folder + "\\tool.exe-");
    if (options[i].rfind(expected, 0) != 0) return false;
  }
  return true;
}

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class SharingWinE2E : public ::testing::Test {
 protected:
  // A launcher with the stand-in runtime of `version`, sharing on.
  void Launch(const std::string& version, bool java_launcher, const std::string& runtime_lines = "",
              const std::string& class_path = "\\app.jar") {
    launch_ = std::make_unique<StandinLaunch>("zevtest.Hello");
    // With a byte-order mark, so the profile service reads the file as UTF-8.
    launch_->Launcher().WriteIni(
        "\xEF\xBB\xBF[Product Information]\nProduct Name=Share|Test\nProduct Code=win\n"
        "[Java Runtime Environment]\nMain Class=zevtest.Hello\nJRE Path=" +
        launch_->Runtime().string() + "\\\nClass Data Sharing=auto\n" + runtime_lines +
        "\n[Class Path]\nClass Path=" + class_path + "\n");
    WriteFile(launch_->Runtime() / "release", "IMPLEMENTOR=\"Test\"\r\nJAVA_VERSION=\"" + version + "\"\r\n");
    if (java_launcher) {
      fs::copy_file(fs::path(ZEV_STANDIN_DIR) / "launcher" / "java.exe", launch_->Runtime() / "bin" / "java.exe",
                    fs::copy_options::overwrite_existing);
    }
    launch_->Options().environment[L"LOCALAPPDATA"] = LocalAppData().wstring();
    launch_->Options().environment[L"ZEVLAUNCH_TRACE"] = TracePath().wstring();
  }

  fs::path TracePath() const { return launch_->Launcher().Root() / "trace.txt"; }
  std::string AssemblerRecord() const {
    const fs::path record = launch_->RecordPath().string() + ".assembler";
    return fs::exists(record) ? ReadFile(record) : std::string();
  }

  // Waits for the assembler the last start named in the trace; false when there was none
  // or it did not end in time.
  bool WaitForAssembler() const {
    const std::string trace = fs::exists(TracePath()) ? ReadFile(TracePath()) : std::string();
    const std::string mark = "assembler started (pid ";
    const size_t at = trace.rfind(mark);
    if (at == std::string::npos) return false;
    const DWORD id = static_cast<DWORD>(std::stoul(trace.substr(at + mark.size())));
    const os::KernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
    return !process || ::WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0;
  }

  fs::path LocalAppData() const { return launch_->Launcher().Root() / "local"; }
  std::string CacheFolder() const { return U8(PathText(LocalAppData() / "ShareTest" / "win")); }

  // One start: it must succeed; its sharing options.
  Lines Start() {
    fs::remove(launch_->RecordPath());
    EXPECT_EQ(launch_->Run(), std::optional<uint32_t>(0u)) << launch_->Record();
    return SharingOptions(launch_->Record());
  }

  std::unique_ptr<StandinLaunch> launch_;
};

TEST_F(SharingWinE2E, OptionsByRuntimeVersionThroughTheArchivesLife) {
  struct Case {
    std::string version;
    bool java_launcher = true;
    Lines first{};           // the first start's options
    Lines later{};           // the options once the archive is there
    bool assembled = false;  // by the runtime's java launcher, after the first start
  };
  const Case cases[] = {
      {.version = "1.8.0_402"},
      {.version = "11.0.21"},
      {.version = "13.0.2",
       .first = {"-XX:ArchiveClassesAtExit=<archive>", "-Xlog:cds*=off"},
       .later = {"-XX:SharedArchiveFile=<archive>", "-Xlog:cds*=off"}},
      {.version = "17.0.9",
       .java_launcher = false,
       .first = {"-XX:ArchiveClassesAtExit=<archive>", "-Xlog:cds*=off"},
       .later = {"-XX:SharedArchiveFile=<archive>", "-Xlog:cds*=off"}},
      {.version = "17.0.9",
       .first = {"-XX:DumpLoadedClassList=<archive>", "-Xlog:cds*=off"},
       .later = {"-XX:SharedArchiveFile=<archive>", "-Xlog:cds*=off"},
       .assembled = true},
      {.version = "21.0.1",
       .java_launcher = false,
       .first = {"-XX:+AutoCreateSharedArchive", "-XX:SharedArchiveFile=<archive>", "-Xlog:cds*=off"},
       .later = {"-XX:+AutoCreateSharedArchive", "-XX:SharedArchiveFile=<archive>", "-Xlog:cds*=off"}},
      {.version = "21.0.1",
       .first = {"-XX:DumpLoadedClassList=<archive>", "-Xlog:cds*=off"},
       .later = {"-XX:SharedArchiveFile=<archive>", "-Xlog:cds*=off"},
       .assembled = true},
      {.version = "25.0.1",
       .first = {"-XX:DumpLoadedClassList=<archive>", "-Xlog:aot*=off,cds*=off"},
       .later = {"-XX:SharedArchiveFile=<archive>", "-Xlog:aot*=off,cds*=off"},
       .assembled = true},
      {.version = "25.0.1",
       .java_launcher = false,
       .first = {"-XX:+AutoCreateSharedArchive", "-XX:SharedArchiveFile=<archive>", "-Xlog:aot*=off,cds*=off"},
       .later = {"-XX:+AutoCreateSharedArchive", "-XX:SharedArchiveFile=<archive>", "-Xlog:aot*=off,cds*=off"}},
      {.version = "not a version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + (c.java_launcher ? "" : " without java.exe"));
    Launch(c.version, c.java_launcher);
    const Lines first = Start();
    EXPECT_TRUE(Matches(first, c.first, CacheFolder())) << Joined(first);
    if (c.first.empty()) {
      EXPECT_FALSE(fs::exists(CacheFolder())) << CacheFolder();
      continue;
    }
    if (c.assembled) {
      EXPECT_NE(launch_->Record().find("class list written " + CacheFolder()), std::string::npos) << launch_->Record();
      ASSERT_TRUE(WaitForAssembler()) << ReadFile(TracePath());
      EXPECT_NE(AssemblerRecord().find("assembler done: archive written " + CacheFolder()), std::string::npos)
          << AssemblerRecord();
    } else {
      EXPECT_NE(launch_->Record().find("archive written " + CacheFolder()), std::string::npos) << launch_->Record();
    }
    for (int start = 0; start < 2; ++start) {
      const Lines later = Start();
      EXPECT_TRUE(Matches(later, c.later, CacheFolder())) << Joined(later);
      EXPECT_EQ(launch_->Record().find("archive written"), std::string::npos) << launch_->Record();
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(CacheFolder())) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
  }
}

// The assembler as the stand-in java.exe saw its start: the command line the launcher made
// (the archiving options, -Xshare:dump, the class list, the temporary name, the class path),
// the idle priority class, no console, standard streams on the null device, the option
// variables removed, the archive's lock held by its inherited handle while it runs.
TEST_F(SharingWinE2E, AssemblerCommandLineAndCreationFlags) {
  struct Case {
    std::string version;
    std::string extra;  // after -Xshare:dump
  };
  for (const Case& c : {Case{.version = "17.0.9"}, Case{.version = "25.0.1", .extra = " -XX:+AOTClassLinking"}}) {
    SCOPED_TRACE(c.version);
    Launch(c.version, true, "Virtual Machine Parameters=-Xmx64m -Dapp=1");
    launch_->Options().environment[L"JAVA_TOOL_OPTIONS"] = L"-Dfrom.tool=1";
    fs::remove(launch_->RecordPath().string() + ".assembler");
    const Lines first = Start();
    ASSERT_FALSE(first.empty());
    const std::string list = first[0].substr(first[0].find('=') + 1);
    const std::string temporary = list.substr(0, list.size() - std::string(".config").size());
    ASSERT_TRUE(WaitForAssembler()) << ReadFile(TracePath());
    const std::string record = AssemblerRecord();
    const std::string java = U8(PathText(launch_->Runtime() / "bin" / "java.exe"));
    const std::string class_path = U8(PathText(launch_->Launcher().Folder() / "app.jar"));
    EXPECT_NE(record.find("assembler command line " + java + " -Xmx64m -Xshare:dump" + c.extra +
                          " -XX:SharedClassListFile=" + list + " -XX:SharedArchiveFile=" + temporary + " -cp " +
                          class_path + "\n"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("assembler priority 0x40\n"), std::string::npos) << record;  // IDLE_PRIORITY_CLASS
    EXPECT_NE(record.find("assembler console no\n"), std::string::npos) << record;
    EXPECT_NE(record.find("assembler stdout char\n"), std::string::npos) << record;  // NUL
    EXPECT_NE(record.find("assembler JAVA_TOOL_OPTIONS unset\n"), std::string::npos) << record;
    EXPECT_NE(record.find("assembler lock held\n"), std::string::npos) << record;
    EXPECT_NE(record.find("assembler done: archive written " + temporary), std::string::npos) << record;
    const Lines later = Start();
    ASSERT_EQ(later.size(), 2u) << Joined(later);
    EXPECT_EQ(later[0].rfind("-XX:SharedArchiveFile=" + CacheFolder() + "\\tool.exe-", 0), 0u) << Joined(later);
  }
}

TEST_F(SharingWinE2E, NothingForFoldersOnTheClassPathOrConfiguredSharing) {
  struct Case {
    const char* name;
    std::string runtime_lines{};
    std::string class_path = "\\app.jar";
  };
  const Case cases[] = {
      {.name = "a folder on the class path", .class_path = "\\app.jar;\\classes"},
      {.name = "-Xshare:off", .runtime_lines = "Virtual Machine Parameters=-Xshare:off"},
  };
  for (const Case& c : cases) {
    Launch("17.0.9", true, c.runtime_lines, c.class_path);
    fs::create_directories(launch_->Launcher().Folder() / "classes");
    WriteFile(launch_->Launcher().Folder() / "classes" / "App.class", "class");
    const std::string record = (Start(), launch_->Record());
    for (const std::string& option : RecordedOptions(record)) {
      EXPECT_EQ(option.find("Archive"), std::string::npos) << c.name << ": " << option;
      EXPECT_EQ(option.rfind("-Xlog", 0), std::string::npos) << c.name << ": " << option;
    }
  }
}

// A cache path the VM is not trusted with (the archive's path MAX_PATH or more long) and a
// cache root that is a file: the program starts without sharing.
TEST_F(SharingWinE2E, LongOrUnusableCacheStartsWithoutSharing) {
  for (const bool long_path : {true, false}) {
    Launch("17.0.9", true);
    if (long_path) {
      const fs::path root = LocalAppData() / std::string(230 - PathText(LocalAppData()).size() - 1, 'l');
      fs::create_directories(root);
      launch_->Options().environment[L"LOCALAPPDATA"] = root.wstring();
    } else {
      WriteFile(LocalAppData(), "not a folder");
    }
    EXPECT_EQ(Start(), Lines{}) << long_path;
  }
}

}  // namespace
}  // namespace zev::test
