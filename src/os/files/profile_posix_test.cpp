// The Linux INI implementation beyond what the Windows service shares with it: what it reads
// (regular files of a bounded size only), how it keeps a parsed file while the file stays
// unchanged, and how it writes (every other byte kept, through a temporary file renamed
// over the file the path names).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "os/files/profile.h"
#include "support/test_support.h"
#include "util/strings.h"

namespace zev::test {
namespace {

std::u16string Read(const fs::path& path, std::u16string_view section, std::u16string_view key) {
  std::vector<char16_t> buffer(4096);
  const uint32_t length = os::GetProfileString(section, key, buffer.data(), 4096, PathText(path));
  return std::u16string(buffer.data(), length);
}

bool Write(const fs::path& path, std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  return os::WriteProfileString(section, key, value, PathText(path));
}

// A file is kept parsed only once its times lie safely in the past (a change in the same
// clock tick could otherwise go unseen); this waits until that is so.
void WaitUntilSettled() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

// Bytes this process has read with read() and its kind so far, from the kernel's own count.
std::optional<long long> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  for (std::string name; io >> name;) {
    long long value = 0;
    io >> value;
    if (name == "rchar:") return value;
  }
  return std::nullopt;
}

// The files in a folder, for seeing that no temporary file was left behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process and returns its exit code (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ProfilePosix, FileOverTheSizeLimitReadsAsEmptyAndIsNotWritten) {
  TempDir folder;
  const fs::path ini = folder / "big.ini";
  WriteFile(ini, "[S]\nk=v\n");
  fs::resize_file(ini, (64 << 20) + 1);  // sparse: no disk space taken
  EXPECT_EQ(Read(ini, u"S", u"k"), u"");
  EXPECT_FALSE(Write(ini, u"S", u"k", u"w"));
  EXPECT_EQ(fs::file_size(ini), (64u << 20) + 1);
}

TEST(ProfilePosix, SettledFileIsParsedOnceForManyReads) {
  TempDir folder;
  const fs::path ini = folder / "app.ini";
  std::string content = "[Java Runtime Environment]\nMain Class=a.B\n";
  while (content.size() < 65536) content += "; a comment line that makes the file large enough to see\n";
  WriteFile(ini, content);
  WaitUntilSettled();
  ASSERT_EQ(Read(ini, u"Java Runtime Environment", u"Main Class"), u"a.B");
  const auto before = BytesReadSoFar();
  if (!before) GTEST_SKIP() << "no /proc/self/io";
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Read(ini, u"java runtime environment", u"main class"), u"a.B");
  // Fifty parses would have read 3 MiB.
  EXPECT_LT(*BytesReadSoFar() - *before, 65536);
}

// Every way another program changes a file between two reads is seen by the second read,
// also a change that keeps the size and the modification time.
TEST(ProfilePosix, FileChangedBetweenReadsIsReadAgain) {
  struct Case {
    std::string name;
    std::function<void(const fs::path& ini)> change;
  };
  const Case cases[] = {
      {.name = "rewritten in place, same size and modification time",
       .change =
           [](const fs::path& ini) {
             struct stat before {};
             ::stat(ini.c_str(), &before);
             std::ofstream(ini, std::ios::binary | std::ios::in | std::ios::out) << "[S]\nk=2\n";
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, ini.c_str(), times, 0);
           }},
      {.name = "replaced by a rename",
       .change =
           [](const fs::path& ini) {
             WriteFile(ini.string() + ".new", "[S]\nk=2\n");
             fs::rename(ini.string() + ".new", ini);
           }},
      {.name = "removed", .change = [](const fs::path& ini) { fs::remove(ini); }},
      {.name = "a link turned to another file",
       .change =
           [](const fs::path& ini) {
             WriteFile(ini.parent_path() / "other.ini", "[S]\nk=2\n");
             fs::remove(ini);
             fs::create_symlink("other.ini", ini);
           }},
  };
  for (const Case& c : cases) {
    TempDir folder;
    const fs::path ini = folder / "app.ini";
    WriteFile(ini, "[S]\nk=1\n");
    WaitUntilSettled();
    ASSERT_EQ(Read(ini, u"S", u"k"), u"1") << c.name;
    c.change(ini);
    EXPECT_EQ(Read(ini, u"S", u"k"), fs::exists(ini) ? u"2" : u"") << c.name;
  }
}

// A path that is a link is looked up at every read: turned to another file, it is read again.
TEST(ProfilePosix, LinkTurnedToAnotherFileBetweenReadsIsReadAgain) {
  TempDir folder;
  WriteFile(folder / "one.ini", "[S]\nk=1\n");
  WriteFile(folder / "two.ini", "[S]\nk=2\n");
  const fs::path ini = folder / "app.ini";
  fs::create_symlink("one.ini", ini);
  WaitUntilSettled();
  ASSERT_EQ(Read(ini, u"S", u"k"), u"1");
  fs::remove(ini);
  fs::create_symlink("two.ini", ini);
  EXPECT_EQ(Read(ini, u"S", u"k"), u"2");
}

TEST(ProfilePosix, OwnWriteIsSeenByTheNextRead) {
  TempDir folder;
  const fs::path ini = folder / "app.ini";
  WriteFile(ini, "[S]\nk=1\n");
  WaitUntilSettled();
  ASSERT_EQ(Read(ini, u"S", u"k"), u"1");
  ASSERT_TRUE(Write(ini, u"S", u"k", u"2"));
  EXPECT_EQ(Read(ini, u"S", u"k"), u"2");
}

// The first section name, as this build decodes the file's bytes.
std::u16string FirstSectionName(const fs::path& path) {
  std::vector<char16_t> buffer(1024);
  os::GetProfileSectionNames(buffer.data(), 1024, PathText(path));
  return std::u16string(buffer.data());
}

// Bytes that are not valid UTF-8 stay as they are, in the lines the write does not change
// and in the name of the key it changes, and such a key is found after the write as before.
TEST(ProfilePosix, WriteKeepsEveryByteOutsideTheChangedValue) {
  TempDir folder;
  const fs::path ini = folder / "app.ini";
  WriteFile(ini, "; Caf\xE9\r\n[Caf\xE9]\r\n  Caf\xE9 = 1\r\nname=old\r\n\xFF\xFE=x");
  const std::u16string cafe = FirstSectionName(ini);  // the key "Caf\xE9" has the same name
  ASSERT_EQ(Read(ini, cafe, cafe), u"1");
  ASSERT_TRUE(Write(ini, cafe, u"name", u"new"));
  EXPECT_EQ(ReadFile(ini), "; Caf\xE9\r\n[Caf\xE9]\r\n  Caf\xE9 = 1\r\nname=new\r\n\xFF\xFE=x");
  EXPECT_EQ(Read(ini, cafe, cafe), u"1");
  ASSERT_TRUE(Write(ini, cafe, cafe, u"2"));
  EXPECT_EQ(ReadFile(ini), "; Caf\xE9\r\n[Caf\xE9]\r\nCaf\xE9=2\r\nname=new\r\n\xFF\xFE=x");
  ASSERT_TRUE(Write(ini, cafe, u"added", u"3"));
  EXPECT_EQ(ReadFile(ini), "; Caf\xE9\r\n[Caf\xE9]\r\nCaf\xE9=2\r\nname=new\r\n\xFF\xFE=x\r\nadded=3\r\n");
}

// With a file-size limit below the file's size, writing fails halfway; the file stays whole
// and no temporary file is left.
TEST(ProfilePosix, FailedWriteLeavesTheFileWhole) {
  TempDir folder;
  const fs::path ini = folder / "app.ini";
  std::string content = "[Java Runtime Environment]\nMain Class=a.B\n";
  while (content.size() < 20000) content += "; padding to pass the limit\n";
  content += "[Class Path]\nClass Path=lib/*.jar\n";
  WriteFile(ini, content);
  const int result = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
    const rlimit limit{16384, 16384};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return Write(ini, u"Java Runtime Environment", u"JRE Path", u"/opt/java/") ? 1 : 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(ini), content);
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"app.ini"});
}

// Through a link: the target is written (with its permissions), the link stays a link, and
// the temporary file goes to the target's folder.
TEST(ProfilePosix, WriteThroughALinkChangesItsTargetAndKeepsItsPermissions) {
  TempDir folder;
  fs::create_directory(folder / "real");
  fs::create_directory(folder / "links");
  const fs::path target = folder / "real" / "app.ini";
  WriteFile(target, "[S]\nk=1\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const fs::path link = folder / "links" / "app.ini";
  fs::create_symlink("../real/app.ini", link);
  ASSERT_TRUE(Write(link, u"S", u"k", u"2"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../real/app.ini");
  EXPECT_EQ(ReadFile(target), "[S]\nk=2\n");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(folder / "real"), std::vector<std::string>{"app.ini"});
  EXPECT_EQ(Names(folder / "links"), std::vector<std::string>{"app.ini"});
}

// A writable file in a folder the writer may not add files to is not written: rewritten in
// place, a writer killed halfway would leave it cut short.
TEST(ProfilePosix, FileInAFolderThatTakesNoNewFileIsLeftAsItIs) {
  TempDir folder;
  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  const fs::path ini = locked / "app.ini";
  WriteFile(ini, "[S]\nk=1\n");
  ASSERT_EQ(::chmod(ini.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  const bool root = ::geteuid() == 0;
  if (root) ::chmod(folder.Path().c_str(), 0755);
  const int result = InChild([&] {
    // Root may write into any folder: the write is made as nobody then.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    return Write(ini, u"S", u"k", u"2") ? 1 : 0;
  });
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(ini), "[S]\nk=1\n");
}

// The process id of a process that has ended.
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Temporary files that killed writers left behind go with the next write; those of writers
// still running, links and files of other names stay.
TEST(ProfilePosix, WriteRemovesTheTemporaryFilesOfEndedWriters) {
  TempDir folder;
  const fs::path ini = folder / "app.ini";
  WriteFile(ini, "[S]\nk=1\n");
  const std::string ended = std::to_string(EndedProcessId());
  const std::string running = std::to_string(::getppid());
  struct Planted {
    std::string name;
    bool stays;
    bool link = false;
  };
  const Planted planted[] = {
      {.name = ".app.ini." + ended + ".0.tmp", .stays = false},
      {.name = ".app.ini." + ended + ".17.tmp", .stays = false},
      {.name = ".app.ini." + running + ".0.tmp", .stays = true},
      {.name = ".app.ini.notes.tmp", .stays = true},
      {.name = ".app.ini." + ended + ".tmp", .stays = true},
      {.name = ".other.ini." + ended + ".0.tmp", .stays = true},
      {.name = ".app.ini." + ended + ".1.tmp.keep", .stays = true},
      {.name = ".app.ini." + ended + ".2.tmp", .stays = true, .link = true},
  };
  for (const Planted& p : planted) {
    if (p.link) {
      fs::create_symlink("app.ini", folder / p.name);
    } else {
      WriteFile(folder / p.name, "[S]\nk=half");
    }
  }
  ASSERT_TRUE(Write(ini, u"S", u"k", u"2"));
  for (const Planted& p : planted)
    EXPECT_EQ(fs::is_symlink(folder / p.name) || fs::exists(folder / p.name), p.stays) << p.name;
  EXPECT_EQ(ReadFile(ini), "[S]\nk=2\n");
}

// Writers killed at any moment of their write leave the file whole, and the next write
// leaves no temporary file of theirs.
TEST(ProfilePosix, WritersKilledHalfwayLeaveTheFileWholeAndNoTemporaryFiles) {
  TempDir folder;
  const fs::path ini = folder / "app.ini";
  std::string content = "[Java Runtime Environment]\nMain Class=a.B\n";
  while (content.size() < 200000) content += "; padding that makes each write take a while\n";
  WriteFile(ini, content);
  for (int round = 0; round < 20; ++round) {
    const pid_t writer = ::fork();
    if (writer == 0) {
      for (int i = 0;; ++i) Write(ini, u"Java Runtime Environment", u"JRE Path", u"/opt/java" + ToDecimal(i));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + round % 5));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_EQ(Read(ini, u"Java Runtime Environment", u"Main Class"), u"a.B") << "round " << round;
  }
  ASSERT_TRUE(Write(ini, u"Java Runtime Environment", u"JRE Path", u"/opt/java/"));
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"app.ini"});
  EXPECT_EQ(Read(ini, u"Java Runtime Environment", u"JRE Path"), u"/opt/java/");
}

// What the process's memory grew by at most while `body` ran in a child, in MiB.
int MemoryGrowthInChild(const std::function<void()>& body) {
  return InChild([&] {
    const auto kib = [](const char* field) {
      std::ifstream status("/proc/self/status");
      for (std::string name; status >> name;) {
        long long value = 0;
        if (name == field && status >> value) return value;
      }
      return -1LL;
    };
    const long long before = kib("VmRSS:");
    body();
    const long long peak = kib("VmHWM:");
    return before < 0 || peak < 0 ? 255 : static_cast<int>(std::min<long long>(254, (peak - before) / 1024));
  });
}

// The memory a parsed file costs is bounded by a few times its size, whatever its lines look
// like: 64 MiB of line ends once cost 24 bytes a line (1.6 GB).
TEST(ProfilePosix, MemoryOfAParsedFileIsAFewTimesItsSize) {
  struct Case {
    const char* what;
    std::string line;
  };
  const Case cases[] = {
      {.what = "empty lines", .line = "\n"},
      {.what = "CR LF line ends", .line = "\r\n"},
      {.what = "one-letter keys", .line = "a\n"},
      {.what = "empty section headers", .line = "[]\n"},
  };
  constexpr size_t kSize = size_t{32} << 20;
  for (const Case& c : cases) {
    TempDir folder;
    const fs::path ini = folder / "app.ini";
    std::string content;
    content.reserve(kSize + 64);
    while (content.size() + c.line.size() <= kSize) content += c.line;
    WriteFile(ini, content + "[S]\nk=found\n");
    content = std::string();
    const int growth = MemoryGrowthInChild([&] {
      if (Read(ini, u"S", u"k") != u"found") ::_exit(253);
    });
    EXPECT_LT(growth, 6 * 32) << c.what << ": MiB for a file of 32 MiB";
  }
}

// A file that belongs to someone else keeps its owner when root writes it.
TEST(ProfilePosix, WriteKeepsTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root writes another user's file";
  TempDir folder;
  const fs::path ini = folder / "app.ini";
  WriteFile(ini, "[S]\nk=1\n");
  ASSERT_EQ(::chown(ini.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(Write(ini, u"S", u"k", u"2"));
  struct stat info {};
  ASSERT_EQ(::stat(ini.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(ReadFile(ini), "[S]\nk=2\n");
}

}  // namespace
}  // namespace zev::test
