#include "sharing/class_data_sharing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "os/files/file_lock.h"
#include "os/process_wait.h"
#include "sharing/cache_folder.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "support/other_user_posix.h"
#endif
#include "support/archive_image.h"
#include "support/runtime_folders.h"
#include "support/test_support.h"
#include "util/strings.h"

namespace zev::test {
namespace {

using Texts = std::vector<std::u16string>;

#ifdef _WIN32
constexpr char16_t kList = u';';
const fs::path kJavaLauncher = fs::path("bin") / "java.exe";
const std::string kExecutableName = "tool.exe";
#else
constexpr char16_t kList = u':';
const fs::path kJavaLauncher = fs::path("bin") / "java";
const std::string kExecutableName = "tool";
#endif

// The value of an option of the form -X...=value or -XX:Name=value.
fs::path ValueOf(const std::u16string& option) {
  const size_t equals = option.find(u'=');
  return equals == std::u16string::npos ? fs::path() : fs::path(U8(option.substr(equals + 1)));
}

bool IsOption(const std::u16string& option, std::u16string_view prefix) { return StartsWith(option, prefix); }

// "<executable>-<16 digits>-<key>", what every file of one key begins with.
std::string KeyPart(const fs::path& file) { return file.filename().string().substr(0, kExecutableName.size() + 34); }

// What a VM writes at exit: an archive of the runtime's layout, read-only as the VM leaves it.
void WriteArchiveAsTheVmDoes(const fs::path& path, int32_t runtime, bool aot_cache) {
  if (fs::exists(path)) fs::permissions(path, fs::perms::owner_all);
  WriteFile(path, ArchiveImage(runtime, aot_cache));
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A staged runtime folder (release file, JVM library, java launcher), an application folder
// with two jars, and a cache root, each in a fresh temporary folder; the step runs on the
// request these make.
class SharingStep : public ::testing::Test {
 protected:
  void StageJdk(const std::string& version, bool java_launcher = true, const std::string& more_release = "") {
    StageRuntime(runtime_, StagedRuntime{.variants = {"server"}});
    WriteFile(runtime_ / "release", "IMPLEMENTOR=\"Test\"\nJAVA_VERSION=\"" + version + "\"\n" + more_release);
    if (java_launcher) {
      WriteFile((runtime_ / kJavaLauncher).make_preferred(), "launcher");
      fs::permissions(runtime_ / kJavaLauncher, fs::perms::owner_all);
    }
  }

  std::u16string ClassPath() const { return PathText(app_ / "a.jar") + kList + PathText(app_ / "b.jar"); }

  SharingRequest Request(const Texts& more_options = {}) const {
    SharingRequest request{.jvm_library_path = PathText(JvmLibraryOf(runtime_, "server")),
                           .options = {u"-Djava.class.path=" + ClassPath(), u"-Xmx64m"},
                           .cache_root = PathText(cache_root_),
                           .executable_path = PathText(app_ / kExecutableName)};
    request.options.insert(request.options.end(), more_options.begin(), more_options.end());
    request.cache_folder = CacheFolderIn(request.cache_root, product_name_, u"{1234}");
    return request;
  }

  Texts Run(const Texts& more_options = {}) const { return ClassDataSharingOptions(Request(more_options)); }

  fs::path CacheFolder() const { return fs::path(U8(Request().cache_folder)); }

  // The names in the cache folder, sorted.
  std::vector<std::string> CacheFiles() const { return FileNamesIn(CacheFolder()); }

  TempDir temp_;
  fs::path runtime_ = temp_ / "runtime";
  fs::path app_ = temp_ / "app";
  fs::path cache_root_ = temp_ / "cache";
  std::u16string product_name_ = u"My App: Pro";
  int caches_ = 0;

  // A cache root of its own for the next case (archives are read-only, as the VM leaves
  // them, so the last one is left for the temporary folder's removal).
  void FreshCache() { cache_root_ = temp_ / ("cache" + std::to_string(++caches_)); }

  void SetUp() override {
    WriteFile(app_ / "a.jar", "first jar");
    WriteFile(app_ / "b.jar", "second jar");
    WriteFile(app_ / kExecutableName, "launcher");
  }
};

TEST_F(SharingStep, FirstStartOfEachRuntime) {
  struct Case {
    std::string version;
    bool java_launcher = true;
    std::string release{};
    Texts shape{};          // the options' beginnings; empty: no sharing
    size_t archive_at = 0;  // the option that names the file
    bool reserves = false;
  };
  const Case cases[] = {
      {.version = "1.8.0_402"},
      {.version = "11.0.22"},
      {.version = "17.0.9", .shape = {u"-XX:ArchiveClassesAtExit=", u"-Xlog:cds*=off"}, .reserves = true},
      {.version = "21.0.1",
       .shape = {u"-XX:+AutoCreateSharedArchive", u"-XX:SharedArchiveFile=", u"-Xlog:cds*=off"},
       .archive_at = 1},
      {.version = "25.0.1",
       .shape = {u"-XX:AOTCacheOutput=", u"-XX:+UnlockDiagnosticVMOptions", u"-XX:-DisplayVMOutput",
                 u"-Xlog:aot*=off,cds*=off"},
       .reserves = true},
      {.version = "25.0.1",
       .java_launcher = false,
       .shape = {u"-XX:+AutoCreateSharedArchive", u"-XX:SharedArchiveFile=", u"-Xlog:aot*=off,cds*=off"},
       .archive_at = 1},
      {.version = "garbage"},
      {.version = "17.0.9", .release = "JVM_VARIANT=\"Openj9\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + (c.java_launcher ? "" : " without java launcher") + c.release);
    fs::remove_all(runtime_);
    FreshCache();
    StageJdk(c.version, c.java_launcher, c.release);
    const Texts options = Run();
    ASSERT_EQ(options.size(), c.shape.size()) << (options.empty() ? "" : U8(options[0]));
    for (size_t i = 0; i < options.size(); ++i) EXPECT_TRUE(IsOption(options[i], c.shape[i])) << U8(options[i]);
    if (options.empty()) continue;
    const fs::path archive = ValueOf(options[c.archive_at]);
    EXPECT_EQ(archive.parent_path(), CacheFolder());
    EXPECT_TRUE(archive.filename().string().starts_with(kExecutableName + "-")) << archive;
    // A reserved temporary name exists (empty) for the VM to replace; the auto-created
    // archive's name stays free until the VM writes it.
    EXPECT_EQ(fs::exists(archive), c.reserves) << archive;
    EXPECT_EQ(CacheFiles().size(), c.reserves ? 1u : 0u);
  }
}

// The launcher's own start records the class list where the runtime has its java launcher,
// and leaves the assembler for the end: the runtime's java given what fits the archive to
// the program's VM, the list, a temporary name and the same class path. A service keeps
// the forms its own VM writes.
TEST_F(SharingStep, OwnStartRecordsAndLeavesTheAssembler) {
  struct Case {
    std::string version;
    bool service = false;
    Texts options{};         // the options' beginnings
    Texts extra_assembly{};  // after -Xshare:dump
  };
  const Case cases[] = {
      {.version = "17.0.9", .options = {u"-XX:DumpLoadedClassList=", u"-Xlog:cds*=off"}},
      {.version = "21.0.1", .options = {u"-XX:DumpLoadedClassList=", u"-Xlog:cds*=off"}},
      {.version = "25.0.1",
       .options = {u"-XX:DumpLoadedClassList=", u"-Xlog:aot*=off,cds*=off"},
       .extra_assembly = {u"-XX:+AOTClassLinking"}},
      {.version = "17.0.9", .service = true, .options = {u"-XX:ArchiveClassesAtExit=", u"-Xlog:cds*=off"}},
      {.version = "25.0.1",
       .service = true,
       .options = {u"-XX:AOTCacheOutput=", u"-XX:+UnlockDiagnosticVMOptions", u"-XX:-DisplayVMOutput",
                   u"-Xlog:aot*=off,cds*=off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + (c.service ? " service" : ""));
    fs::remove_all(runtime_);
    FreshCache();
    StageJdk(c.version);
    SharingRequest request = Request({u"-XX:+UnlockExperimentalVMOptions", u"-Dapp=1"});
    request.own_start = true;
    request.service = c.service;
    const SharingPlan plan = PlanClassDataSharing(request);
    ASSERT_EQ(plan.options.size(), c.options.size());
    for (size_t i = 0; i < c.options.size(); ++i)
      EXPECT_TRUE(IsOption(plan.options[i], c.options[i])) << U8(plan.options[i]);
    EXPECT_EQ(plan.end.in_use_marker, u"");
    EXPECT_EQ(plan.end.assembly.has_value(), !c.service);
    if (!plan.end.assembly) continue;
    const ArchiveAssembly& assembly = *plan.end.assembly;
    EXPECT_EQ(fs::path(U8(assembly.record)), ValueOf(plan.options[0]));
    EXPECT_EQ(assembly.record, assembly.output + u".config");
    EXPECT_TRUE(fs::exists(U8(assembly.output)));  // reserved
    EXPECT_EQ(fs::path(U8(assembly.java)), (runtime_ / kJavaLauncher).make_preferred());
    Texts expected = {u"-Xmx64m", u"-XX:+UnlockExperimentalVMOptions", u"-Xshare:dump"};
    expected.insert(expected.end(), c.extra_assembly.begin(), c.extra_assembly.end());
    expected.insert(expected.end(), {u"-XX:SharedClassListFile=" + assembly.record,
                                     u"-XX:SharedArchiveFile=" + assembly.output, u"-cp", ClassPath()});
    EXPECT_EQ(assembly.arguments, expected);
    EXPECT_TRUE(assembly.slot.ArchivePath().ends_with(u".jsa")) << U8(assembly.slot.ArchivePath());
  }
}

// While the key's lock is held (its assembler runs), a start neither records nor uses
// anything; the assembler's archive, once there, is moved in and marked in use.
TEST_F(SharingStep, AssemblerArchiveLifeUnderItsLock) {
  StageJdk("17.0.9");
  SharingRequest request = Request();
  request.own_start = true;
  const SharingPlan recording = PlanClassDataSharing(request);
  ASSERT_TRUE(recording.end.assembly.has_value());
  const ArchiveAssembly& assembly = *recording.end.assembly;
  {
    std::optional<os::FileLock> held = os::FileLock::TryAcquire(assembly.slot.LockPath());
    ASSERT_TRUE(held.has_value());
    WriteArchiveAsTheVmDoes(fs::path(U8(assembly.output)), 17, true);
    const SharingPlan meanwhile = PlanClassDataSharing(request);
    EXPECT_EQ(meanwhile.options, Texts{});
    EXPECT_FALSE(meanwhile.end.assembly.has_value());
    EXPECT_TRUE(fs::exists(U8(assembly.output)));
  }
  const SharingPlan next = PlanClassDataSharing(request);
  ASSERT_EQ(next.options.size(), 2u);
  EXPECT_EQ(next.options[0], u"-XX:SharedArchiveFile=" + assembly.slot.ArchivePath());
  EXPECT_FALSE(next.end.assembly.has_value());
  ASSERT_NE(next.end.in_use_marker, u"");
  std::vector<std::string> expected = {fs::path(U8(assembly.slot.ArchivePath())).filename().string(),
                                       fs::path(U8(next.end.in_use_marker)).filename().string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(CacheFiles(), expected);
  FinishClassDataSharing(next.end);
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{fs::path(U8(assembly.slot.ArchivePath())).filename().string()});
}

// A marker of a start that is gone without removing it (a crash, a kill) says the archive
// may be what crashed it: the archive goes and a new one is written. Markers of running
// processes, and this process's own, leave it in use.
TEST_F(SharingStep, MarkerOfAGoneProcessReplacesTheArchive) {
  struct Case {
    const char* name;
    uint32_t process;
    bool replaced;
  };
  const Case cases[] = {
      {"a process that is gone", 4000000000u, true},
      {"this process", os::CurrentProcessId(), false},
#ifndef _WIN32
      {"a running process", 1, false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCache();
    StageJdk("17.0.9");
    const fs::path temporary = ValueOf(Run()[0]);
    WriteArchiveAsTheVmDoes(temporary, 17, false);
    const Texts used = Run();
    ASSERT_TRUE(IsOption(used[0], u"-XX:SharedArchiveFile=")) << U8(used[0]);
    const fs::path archive = ValueOf(used[0]);
    const fs::path marker = CacheFolder() / (KeyPart(archive) + "." + std::to_string(c.process) + ".inuse");
    WriteFile(marker, "");
    const Texts next = Run();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(IsOption(next[0], u"-XX:ArchiveClassesAtExit="), c.replaced) << U8(next[0]);
    EXPECT_EQ(fs::exists(archive), !c.replaced);
    EXPECT_EQ(fs::exists(marker), !c.replaced);
  }
}

// The cache folder follows the per-user settings rule: Product Name without the characters
// a file name may not hold, then Product Code.
TEST_F(SharingStep, CacheFolderBelowTheRootByProductNameAndCode) {
  StageJdk("17.0.9");
  ASSERT_FALSE(Run().empty());
  EXPECT_EQ(CacheFolder(), cache_root_ / "My App Pro" / "{1234}");
  EXPECT_TRUE(fs::is_directory(CacheFolder()));
}

TEST_F(SharingStep, EmptyProductNameOrCodeAddsNoFolder) {
  const std::u16string root = PathText(cache_root_);
  const std::u16string separator(1, static_cast<char16_t>(fs::path::preferred_separator));
  EXPECT_EQ(CacheFolderIn(root, u"", u""), root);
  EXPECT_EQ(CacheFolderIn(root, u"?*", u"c"), root + separator + u"c");
  EXPECT_EQ(CacheFolderIn(root, u"App", u""), root + separator + u"App");
  EXPECT_EQ(CacheFolderIn(u"", u"App", u"c"), u"");
  StageJdk("17.0.9");
  product_name_ = u"";
  const Texts options = Run();
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(ValueOf(options[0]).parent_path(), cache_root_ / "{1234}");
}

// Something that is no archive and cannot be removed holds the archive's name: the VM
// could not write there either, so nothing is given.
TEST_F(SharingStep, UnremovableThingInPlaceOfTheArchiveGivesNothing) {
  for (const std::string version : {"17.0.9", "21.0.1", "25.0.1"}) {
    SCOPED_TRACE(version);
    FreshCache();
    StageJdk(version);
    const Texts first = Run();
    const fs::path named = ValueOf(first[version == "21.0.1" ? 1 : 0]);
    fs::remove(named);
    fs::create_directories(named.parent_path() / (KeyPart(named) + (version == "25.0.1" ? ".aot" : ".jsa")));
    EXPECT_EQ(Run(), Texts{});
  }
}

TEST_F(SharingStep, WrittenArchiveIsMovedInPlaceAndUsed) {
  struct Case {
    std::string version;
    std::u16string use;
    bool aot_cache = false;
  };
  const Case cases[] = {
      {.version = "17.0.9", .use = u"-XX:SharedArchiveFile="},
      {.version = "25.0.1", .use = u"-XX:AOTCache=", .aot_cache = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    FreshCache();
    StageJdk(c.version);
    const fs::path temporary = ValueOf(Run()[0]);
    const int32_t runtime = std::stoi(c.version);
    WriteArchiveAsTheVmDoes(temporary, runtime, c.aot_cache);
    if (c.aot_cache) WriteFile(fs::path(temporary.string() + ".config"), "training record the VM left");
    for (int start = 0; start < 2; ++start) {
      const Texts options = Run();
      ASSERT_EQ(options.size(), 2u);
      EXPECT_TRUE(IsOption(options[0], c.use)) << U8(options[0]);
      EXPECT_EQ(ValueOf(options[0]).parent_path(), CacheFolder());
      EXPECT_EQ(CacheFiles(), std::vector<std::string>{ValueOf(options[0]).filename().string()});
      EXPECT_EQ(ReadFile(ValueOf(options[0])), ArchiveImage(runtime, c.aot_cache));
    }
  }
}

TEST_F(SharingStep, AutoCreatedArchiveIsUsedWhereTheVmWroteIt) {
  StageJdk("21.0.1");
  const fs::path archive = ValueOf(Run()[1]);
  WriteArchiveAsTheVmDoes(archive, 21, false);
  EXPECT_EQ(Run(),
            (Texts{u"-XX:+AutoCreateSharedArchive", u"-XX:SharedArchiveFile=" + PathText(archive), u"-Xlog:cds*=off"}));
  EXPECT_EQ(CacheFiles(), std::vector<std::string>{archive.filename().string()});
}

TEST_F(SharingStep, BrokenArchiveIsReplaced) {
  struct Case {
    std::string version;
    std::string content;
    std::u16string write;
  };
  const std::string cut_short = ArchiveImage(17, false).substr(0, 9000);
  const Case cases[] = {
      {.version = "17.0.9", .content = "garbage", .write = u"-XX:ArchiveClassesAtExit="},
      {.version = "17.0.9", .content = cut_short, .write = u"-XX:ArchiveClassesAtExit="},
      {.version = "17.0.9", .content = ArchiveImage(25, true), .write = u"-XX:ArchiveClassesAtExit="},
      {.version = "21.0.1", .content = std::string(100000, '\0'), .write = u"-XX:+AutoCreateSharedArchive"},
      {.version = "25.0.1", .content = ArchiveImage(25, true).substr(0, 12000), .write = u"-XX:AOTCacheOutput="},
      {.version = "25.0.1", .content = ArchiveImage(25, false), .write = u"-XX:AOTCacheOutput="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " " + std::to_string(c.content.size()));
    FreshCache();
    StageJdk(c.version);
    // Where the archive of this key lies: the first start names it.
    fs::path archive = ValueOf(Run()[c.write == u"-XX:+AutoCreateSharedArchive" ? 1 : 0]);
    if (c.write != u"-XX:+AutoCreateSharedArchive") {
      archive = archive.parent_path() / (KeyPart(archive) + (c.version == "25.0.1" ? ".aot" : ".jsa"));
    }
    WriteFile(archive, c.content);
    const Texts options = Run();
    ASSERT_FALSE(options.empty());
    EXPECT_TRUE(IsOption(options[0], c.write)) << U8(options[0]);
    EXPECT_FALSE(fs::exists(archive)) << archive;
  }
}

// Two first starts at once each have the VM write under a name of their own (the process
// id is part of it); the next start takes one of them and removes the other.
TEST_F(SharingStep, TwoArchivesWrittenAtOnceLeaveOne) {
  for (const std::string version : {"17.0.9", "25.0.1"}) {
    SCOPED_TRACE(version);
    FreshCache();
    StageJdk(version);
    const bool aot_cache = version == "25.0.1";
    const fs::path reserved = ValueOf(Run()[0]);
    const fs::path other = reserved.parent_path() / (KeyPart(reserved) + ".99999-3.tmp");
    WriteArchiveAsTheVmDoes(reserved, std::stoi(version), aot_cache);
    WriteArchiveAsTheVmDoes(other, std::stoi(version), aot_cache);
    const Texts next = Run();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{ValueOf(next[0]).filename().string()});
    EXPECT_EQ(ReadFile(ValueOf(next[0])), ArchiveImage(std::stoi(version), aot_cache));
  }
}

// An archive still being written has no header yet: it is never moved into place.
TEST_F(SharingStep, UnfinishedArchiveIsNotTaken) {
  StageJdk("17.0.9");
  const fs::path writing = ValueOf(Run()[0]);
  WriteFile(writing, std::string(4096, '\0') + ArchiveImage(17, false).substr(4096, 6000));
  const Texts options = Run();
  ASSERT_EQ(options.size(), 2u);
  EXPECT_TRUE(IsOption(options[0], u"-XX:ArchiveClassesAtExit=")) << U8(options[0]);
  for (const std::string& file : CacheFiles()) EXPECT_FALSE(file.ends_with(".jsa")) << file;
}

TEST_F(SharingStep, OlderArchivesOfTheExecutableGoOthersStay) {
  StageJdk("17.0.9");
  const fs::path first = ValueOf(Run()[0]);
  const std::string name = first.filename().string();
  const std::string prefix = name.substr(0, kExecutableName.size() + 18);  // "<name>-<16 digits>-"
  const std::vector<std::string> older = {prefix + "00000000000000aa.jsa", prefix + "00000000000000bb.aot",
                                          prefix + "00000000000000cc.12-0.tmp",
                                          prefix + "00000000000000cc.12-0.tmp.config"};
  // An executable of the same name elsewhere, and files the launcher never writes.
  const std::vector<std::string> foreign = {kExecutableName + "-0123456789abcdef-00000000000000aa.jsa",
                                            prefix + "00000000000000aa.jsa.bak", prefix + "notes.txt", "readme.txt"};
  for (const std::string& file : older) WriteArchiveAsTheVmDoes(CacheFolder() / file, 17, false);
  for (const std::string& file : foreign) WriteFile(CacheFolder() / file, "keep");
  // A jar changes: a new key, and the writing start clears the older files.
  WriteFile(app_ / "b.jar", "second jar, rebuilt");
  const Texts options = Run();
  ASSERT_EQ(options.size(), 2u);
  std::vector<std::string> expected = foreign;
  expected.push_back(ValueOf(options[0]).filename().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(CacheFiles(), expected);
  EXPECT_NE(ValueOf(options[0]).filename().string().substr(0, prefix.size() + 16), name.substr(0, prefix.size() + 16));
}

TEST_F(SharingStep, ConfiguredSharingAndClassPathsWithoutFilesGetNothing) {
  StageJdk("17.0.9");
  fs::create_directories(app_ / "classes");
  const std::u16string jar = PathText(app_ / "a.jar");
  const Texts cases[] = {
      {u"-Xshare:off"},
      {u"-XX:SharedArchiveFile=" + PathText(temp_ / "mine.jsa")},
      {u"-XX:+RecordDynamicDumpInfo"},
      {u"-Djava.class.path=" + jar + kList + PathText(app_ / "classes")},
      {u"-Djava.class.path=" + jar + kList + PathText(app_ / "missing.jar")},
      {u"-Djava.class.path=" + jar + kList + kList + jar},
      {u"-Djava.class.path=" + jar + kList},
      {u"-Djava.class.path="},
  };
  for (const Texts& more : cases) {
    EXPECT_EQ(Run(more), Texts{}) << U8(more[0]);
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{});
  }
}

TEST_F(SharingStep, EnvironmentOptionsCount) {
  StageJdk("17.0.9");
  const std::vector<std::string> option_list = {"-Djava.class.path=" + U8(ClassPath())};
  LauncherSettings settings;
  settings.product_name = u"App";
  for (const char16_t* variable : {u"JAVA_TOOL_OPTIONS", u"_JAVA_OPTIONS"}) {
    ScopedEnvironmentVariable options(variable, u"-Xmx1g \"-Dtitle=My App\" -Xshare:off");
    const SharingRequest request = SharingRequestFor(PathText(app_ / kExecutableName), settings,
                                                     PathText(JvmLibraryOf(runtime_, "server")), option_list);
    EXPECT_EQ(ClassDataSharingOptions(request), Texts{});
    EXPECT_NE(std::find(request.options.begin(), request.options.end(), u"-Dtitle=My App"), request.options.end());
  }
}

TEST_F(SharingStep, CacheThatCannotBeCreatedGivesNothing) {
  StageJdk("17.0.9");
  WriteFile(cache_root_, "a file where the cache root should be");
  EXPECT_EQ(Run(), Texts{});
}

#ifndef _WIN32
// The VM maps the archive as code: folders others may write to, links and other users'
// files are not used.
TEST_F(SharingStep, CacheOthersCanWriteToIsNotUsed) {
  StageJdk("17.0.9");
  ASSERT_FALSE(Run().empty());
  const fs::path product = CacheFolder().parent_path();
  fs::permissions(product, fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(Run(), Texts{});
  fs::permissions(product, fs::perms::others_write, fs::perm_options::remove);
  fs::permissions(cache_root_, fs::perms::all);
  EXPECT_EQ(Run(), Texts{});
  fs::permissions(cache_root_, fs::perms::all | fs::perms::sticky_bit);
  EXPECT_FALSE(Run().empty());
}

// The owner of a sticky folder may rename the entries of others in it: a cache root of
// another user never counts, sticky or not.
TEST_F(SharingStep, CacheRootOfAnotherUserIsNotUsed) {
  std::string reason;
  const std::optional<uid_t> other = OtherUserId(&reason);
  if (!other) {
    GTEST_SKIP() << reason;
  }
  StageJdk("17.0.9");
  struct Case {
    const char* name;
    mode_t mode;
    bool other_owner;
    bool shared;
  };
  const Case cases[] = {
      {.name = "another user's, sticky and open to all", .mode = 01777, .other_owner = true, .shared = false},
      {.name = "another user's, closed to others", .mode = 0755, .other_owner = true, .shared = false},
      {.name = "root's, sticky and open to all", .mode = 01777, .other_owner = false, .shared = true},
  };
  for (const Case& c : cases) {
    FreshCache();
    fs::create_directories(cache_root_);
    // Root made the product folder the user's own, as the user would have made it before.
    fs::create_directories(CacheFolder());
    ASSERT_EQ(::chmod(cache_root_.c_str(), c.mode), 0);
    if (c.other_owner) {
      ASSERT_EQ(::chown(cache_root_.c_str(), *other, *other), 0);
    }
    EXPECT_EQ(Run().empty(), !c.shared) << c.name;
  }
}

TEST_F(SharingStep, LinkInPlaceOfTheArchiveIsReplaced) {
  StageJdk("17.0.9");
  const fs::path archive = CacheFolder() / (KeyPart(ValueOf(Run()[0])) + ".jsa");
  WriteArchiveAsTheVmDoes(temp_ / "elsewhere.jsa", 17, false);
  fs::create_symlink(temp_ / "elsewhere.jsa", archive);
  const Texts options = Run();
  ASSERT_FALSE(options.empty());
  EXPECT_TRUE(IsOption(options[0], u"-XX:ArchiveClassesAtExit=")) << U8(options[0]);
  EXPECT_FALSE(fs::exists(fs::symlink_status(archive)));
  EXPECT_TRUE(fs::exists(temp_ / "elsewhere.jsa"));
}
#endif

// Windows: the VM is not trusted with paths of MAX_PATH or more, nor with characters the
// ANSI code page lacks; Linux takes both.
TEST_F(SharingStep, LongAndUnusualCachePaths) {
  StageJdk("17.0.9");
  struct Case {
    const char* name;
    fs::path root;
  };
  // Folder names are at most 255 characters long.
  const fs::path long_root = temp_ / std::string(100, 'c') / std::string(100, 'c') /
                             std::string(290 - PathText(temp_.Path()).size() - 202, 'c');
  fs::create_directories(long_root.parent_path());
  const Case cases[] = {
      {"300 characters", long_root},
      {"outside the code page", temp_ / U8(u"cache \u4f8b\u0394")},
  };
  // The VM puts its process id in place of "%p" in the name of a cache it writes.
  cache_root_ = temp_ / "cache%p";
  EXPECT_EQ(Run(), Texts{});
  for (const Case& c : cases) {
    cache_root_ = c.root;
#ifdef _WIN32
    EXPECT_EQ(Run(), Texts{}) << c.name;
#else
    const Texts options = Run();
    ASSERT_EQ(options.size(), 2u) << c.name;
    EXPECT_TRUE(fs::exists(ValueOf(options[0]))) << c.name;
#endif
  }
}

}  // namespace
}  // namespace zev::test
