// The other-runtime search over staged folders: what a folder must hold to count, the same
// filter, ranking and pick as the installed-runtime search, each folder once, the 32-bit
// turn, the places, and release files that are no release files.
#include "runtime/other_runtimes.h"

#include <gtest/gtest.h>

#include "support/discovery_recorder.h"
#include "support/images.h"
#include "support/launcher_settings.h"
#include "support/runtime_folders.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::FolderText;
using test::PathText;
using test::ReleasedRuntime;
using test::ReleaseText;
namespace fs = std::filesystem;

constexpr char16_t kSep = SeparatorOf(kNativePathStyle);

// A place that names the folders it is given.
class ListedFolders : public RuntimeFolderSource {
 public:
  explicit ListedFolders(std::vector<std::u16string> folders) : folders_(std::move(folders)) {}
  std::u16string Describe() const override { return u"listed"; }
  std::vector<std::u16string> Folders(SourceNote&) override { return folders_; }

 private:
  std::vector<std::u16string> folders_;
};

RuntimeFolderSources Places(std::vector<std::u16string> folders) {
  RuntimeFolderSources sources;
  sources.push_back(std::make_unique<ListedFolders>(std::move(folders)));
  return sources;
}

struct Staged {
  std::string name{};
  std::string version{};  // JAVA_VERSION; empty: no release file
  bool jdk = false;
  std::vector<std::string> variants{"server"};
  bool thirty_two_bit = false;
  std::string implementor{};
};

struct SearchCase {
  const char* name{};
  std::vector<Staged> staged{};
  test::RuntimeKeys keys{};
  std::string expected{};  // the winner's folder below the test folder; empty: none
  bool hand_over = false;
};

class StagedFolders : public testing::Test {
 protected:
  std::u16string Stage(const Staged& s) {
    ReleasedRuntime runtime;
    runtime.release = s.version.empty() ? "" : ReleaseText(s.version, s.implementor);
    runtime.jdk = s.jdk;
    runtime.runtime.variants = s.variants;
    if (s.thirty_two_bit) runtime.runtime.library_bytes = test::OtherBitnessLibrary();
    test::StageReleasedRuntime(root_ / s.name, runtime);
    return PathText(root_ / s.name);
  }
  test::TempDir root_;
};

class OtherSearch : public StagedFolders, public testing::WithParamInterface<SearchCase> {};

TEST_P(OtherSearch, FindsTheExpectedRuntime) {
  const SearchCase& c = GetParam();
  std::vector<std::u16string> folders;
  for (const Staged& s : c.staged) folders.push_back(Stage(s));
  const RuntimeFolderSources native = Places(folders);
  const auto found = SearchOtherRuntimes(test::SettingsFromKeys(c.keys), native, [] { return RuntimeFolderSources{}; });
  if (c.expected.empty()) {
    EXPECT_FALSE(found) << test::U8(found->folder);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(test::U8(found->folder), test::U8(FolderText(root_ / c.expected)));
  EXPECT_EQ(found->hand_over, c.hand_over);
}

INSTANTIATE_TEST_SUITE_P(OtherRuntimes, OtherSearch,
                         testing::Values(SearchCase{.name = "HighestVersionWins",
                                                    .staged = {{"a", "11.0.22"}, {"b", "21.0.2"}, {"c", "17.0.10"}},
                                                    .expected = "b"},
                                         SearchCase{.name = "PreferredVersionBeatsTheRankedFirst",
                                                    .staged = {{"a", "21.0.2"}, {"b", "17.0.10"}},
                                                    .keys = {.preferred = "17"},
                                                    .expected = "b"},
                                         SearchCase{.name = "LimitsAreInclusiveAndFilledWith65535",
                                                    .staged = {{"a", "18"}, {"b", "17.0.10"}, {"c", "10"}},
                                                    .keys = {.minimum = "11", .maximum = "17"},
                                                    .expected = "b"},
                                         SearchCase{.name = "OnlyJreLeavesJdksOut",
                                                    .staged = {{"jdk", "21", true}, {"jre", "17"}},
                                                    .keys = {.jvm_source = "only_JRE"},
                                                    .expected = "jre"},
                                         SearchCase{.name = "FavorJdkRanksAJdkAboveAHigherJre",
                                                    .staged = {{"jre", "21"}, {"jdk", "17", true}},
                                                    .keys = {.jvm_source = "favor_JDK"},
                                                    .expected = "jdk"},
                                         SearchCase{.name = "UnknownJvmSourceTakesNothing",
                                                    .staged = {{"jdk", "21", true}},
                                                    .keys = {.jvm_source = "favor_jdk"},
                                                    .expected = ""},
                                         SearchCase{
                                             .name = "FavorServerBeatsAHigherClientOnlyRuntime",
                                             .staged = {{"a", "21", false, {"client"}}, {"b", "17", false, {"server"}}},
                                             .keys = {.jvm_type = "favor_server"},
                                             .expected = "b"},
                                         SearchCase{.name = "ServerTypeSkipsClientOnlyRuntimes",
                                                    .staged = {{"a", "21", false, {"client"}}},
                                                    .keys = {.jvm_type = "server"},
                                                    .expected = ""},
                                         SearchCase{.name = "FolderWithoutReleaseFileIsSkipped",
                                                    .staged = {{"a", ""}, {"b", "1.8.0_392"}},
                                                    .expected = "b"},
                                         SearchCase{.name = "VersionWithoutDigitsIsSkippedEvenWithoutLimits",
                                                    .staged = {{"a", "abc"}},
                                                    .keys = {.minimum = "any", .maximum = "any"},
                                                    .expected = ""},
                                         SearchCase{.name = "FolderWithoutJvmLibraryIsSkipped",
                                                    .staged = {{"a", "21", false, {}}, {"b", "11"}},
                                                    .expected = "b"},
                                         SearchCase{.name = "ThirtyTwoBitRuntimeWithoutPairProductIsSkipped",
                                                    .staged = {{"x86", "21", false, {"server"}, true}},
                                                    .expected = ""},
                                         SearchCase{.name = "ThirtyTwoBitRuntimeGoesToThePairProduct",
                                                    .staged = {{"x86", "21", false, {"server"}, true}},
                                                    .keys = {.pair_product = "tool32"},
                                                    .expected = "x86",
                                                    .hand_over = true},
                                         SearchCase{.name = "SixtyFourBitRuntimeWinsOverAHigher32BitOne",
                                                    .staged = {{"x86", "21", false, {"server"}, true}, {"x64", "11"}},
                                                    .keys = {.pair_product = "tool32"},
                                                    .expected = "x64"},
                                         SearchCase{.name = "ThirtyTwoBitTurnRanksToo",
                                                    .staged = {{"x86a", "11", false, {"server"}, true},
                                                               {"x86b", "17", false, {"server"}, true}},
                                                    .keys = {.pair_product = "tool32"},
                                                    .expected = "x86b",
                                                    .hand_over = true}),
                         [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

using OtherSearchTest = StagedFolders;

TEST_F(OtherSearchTest, JavaEightJdkCountsAsItsJreSubfolderWithItsOwnVersionAndAsAJdk) {
  ReleasedRuntime jdk8{.release = ReleaseText("1.8.0_392"), .jdk = true, .runtime = {false, {}}};
  test::StageReleasedRuntime(root_ / "jdk8", jdk8);
  test::StageRuntime(root_ / "jdk8" / "jre", {true, {"server"}});
  Stage({"jre11", "11.0.22"});
  test::DiscoveryRecorder notes;
  // The JDK wins only as a JDK: a JRE of a higher version is there too.
  const RuntimeFolderSources native = Places({PathText(root_ / "jdk8"), PathText(root_ / "jre11")});
  const auto found = SearchOtherRuntimes(test::SettingsFromKeys({.jvm_source = "favor_JDK"}), native,
                                         [] { return RuntimeFolderSources{}; });
  ASSERT_TRUE(found);
  EXPECT_EQ(found->folder, FolderText(root_ / "jdk8" / "jre"));
  const CandidateNote* note = nullptr;
  for (const CandidateNote& n : notes.candidates) {
    if (n.folder == found->folder) note = &n;
  }
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->version, u"1.8.0_392");
  EXPECT_EQ(note->kind, RuntimeKind::kJdk);
  EXPECT_EQ(note->named, PathText(root_ / "jdk8"));
}

// However many places name a runtime folder, and however they write it, it is judged once.
TEST_F(OtherSearchTest, EachRuntimeFolderIsConsideredOnce) {
  const std::u16string folder = Stage({"jdk", "17.0.10", true});
  std::vector<std::u16string> names{folder, folder + kSep, u"\"" + folder + u"\"", folder + kSep + u"." + kSep};
  if (kNativePathStyle == PathStyle::kWindows) {
    std::u16string upper = folder;
    for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    names.push_back(upper);
  }
  test::DiscoveryRecorder notes;
  const RuntimeFolderSources native = Places(names);
  ASSERT_TRUE(SearchOtherRuntimes(test::SettingsFromKeys({}), native, [] { return RuntimeFolderSources{}; }));
  int taken = 0, again = 0;
  for (const CandidateNote& note : notes.candidates) {
    taken += IsTaken(note.verdict) ? 1 : 0;
    again += note.verdict == CandidateVerdict::kAlreadyConsidered ? 1 : 0;
  }
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(again, static_cast<int>(names.size()) - 1);
}

TEST_F(OtherSearchTest, ThirtyTwoBitPlacesAreAskedForOnlyInTheirTurnAndHoldOnly32BitRuntimes) {
  const std::u16string x64 = Stage({"x64", "17"});
  const std::u16string x86 = Stage({"x86", "11", false, {"server"}, true});
  int asked = 0;
  auto thirty_two_bit = [&] {
    ++asked;
    return Places({x64, x86});
  };
  LauncherSettings settings = test::SettingsFromKeys({.pair_product = "tool32"});
  const RuntimeFolderSources native = Places({x64});
  EXPECT_TRUE(SearchOtherRuntimes(settings, native, thirty_two_bit));
  EXPECT_EQ(asked, 0);
  test::DiscoveryRecorder notes;
  const RuntimeFolderSources none;
  const auto found = SearchOtherRuntimes(settings, none, thirty_two_bit);
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->folder, FolderText(root_ / "x86"));
  EXPECT_TRUE(found->hand_over);
  EXPECT_EQ(notes.VerdictsOn(FolderText(root_ / "x64")), std::vector{CandidateVerdict::kNotThirtyTwoBit});
}

TEST_F(OtherSearchTest, TurnedOffLooksAtNothing) {
  Stage({"a", "17"});
  LauncherSettings settings = test::SettingsFromKeys({});
  settings.search_other_runtimes = false;
  test::DiscoveryRecorder notes;
  const RuntimeFolderSources native = Places({PathText(root_ / "a")});
  EXPECT_FALSE(SearchOtherRuntimes(settings, native, [] { return RuntimeFolderSources{}; }));
  EXPECT_TRUE(notes.candidates.empty());
  ASSERT_EQ(notes.sources.size(), 1u);
  EXPECT_EQ(notes.sources[0].skipped, u"turned off");
}

TEST(OtherRuntimeConfiguration, SearchOtherRuntimesIsOnUnlessNoInAnyCase) {
  for (const char* value : {"", "no", "No", "NO", "yes", "false", "0", "No "}) {
    test::TempDir folder;
    test::WriteFile(folder / "tool.ini",
                    std::string("[Java Runtime Environment]\nMain Class=a.B\nSearch Other Runtimes=") + value + "\n");
    LauncherSettings settings;
    ASSERT_FALSE(ReadLauncherConfigurationFrom(PathText(folder / "tool.ini"), PathText(folder / "tool"), settings));
    // The profile service drops the blank at the end, so "No " is "No" too.
    const std::string text = value;
    const bool off = text == "no" || text == "No" || text == "NO" || text == "No ";
    EXPECT_EQ(settings.search_other_runtimes, !off) << value;
  }
}

TEST(NamedFolder, QuotesBlanksAndFinalSeparatorsGo) {
  struct Case {
    PathStyle style;
    std::u16string text, expected;
  };
  const Case cases[] = {
      {PathStyle::kWindows, u"\"C:\\Program Files\\Java\\jdk-17\\\"", u"C:\\Program Files\\Java\\jdk-17"},
      {PathStyle::kWindows, u"  C:\\jdk\\\\ ", u"C:\\jdk"},
      {PathStyle::kWindows, u"C:/jdk/", u"C:/jdk"},
      {PathStyle::kWindows, u"C:\\", u"C:\\"},
      {PathStyle::kWindows, u"\"C:\\\"", u"C:\\"},
      {PathStyle::kWindows, u"\\\\server\\share\\jdk\\", u"\\\\server\\share\\jdk"},
      {PathStyle::kWindows, u"\"\"", u""},
      {PathStyle::kWindows, u"   ", u""},
      {PathStyle::kPosix, u"/opt/jdk/", u"/opt/jdk"},
      {PathStyle::kPosix, u"//", u"/"},
      {PathStyle::kPosix, u"\"/opt/jdk-21\"", u"/opt/jdk-21"},
      {PathStyle::kPosix, u"/opt/a\\", u"/opt/a\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(NamedFolder(c.text, c.style), c.expected) << test::U8(c.text);
}

TEST(VendorOfRelease, IbmOnWindowsOnlyByItsImplementor) {
  struct Case {
    std::string implementor;
    RuntimeVendor windows;
  };
  const Case cases[] = {
      {"IBM Corporation", RuntimeVendor::kIbm},
      {"International Business Machines Corporation", RuntimeVendor::kIbm},
      {"Eclipse Adoptium", RuntimeVendor::kJavaSoft},
      {"Oracle Corporation", RuntimeVendor::kJavaSoft},
      {"", RuntimeVendor::kJavaSoft},
  };
  for (const Case& c : cases) {
    const std::string release = ReleaseText("17", c.implementor);
    EXPECT_EQ(VendorOfRelease(release, PathStyle::kWindows), c.windows) << c.implementor;
    EXPECT_EQ(VendorOfRelease(release, PathStyle::kPosix), RuntimeVendor::kJavaSoft) << c.implementor;
  }
}

TEST(ReleaseFile, WhatIsNoReleaseFileGivesNoVersion) {
  const std::string megabyte(1024 * 1024, 'x');
  struct Case {
    const char* name;
    std::string content;
    std::u16string version;
  };
  const Case cases[] = {
      {"quoted", "JAVA_VERSION=\"17.0.2\"\n", u"17.0.2"},
      {"unquoted without newline", "JAVA_VERSION=17.0.2", u"17.0.2"},
      {"one quote", "JAVA_VERSION=\"17.0.2\n", u"\"17.0.2"},
      {"empty", "JAVA_VERSION=\"\"\n", u""},
      {"CRLF", "IMPLEMENTOR=\"x\"\r\nJAVA_VERSION=\"21\"\r\n", u"21"},
      {"a megabyte without newline", "JAVA_VERSION=\"17\"" + megabyte, u""},
      {"a version, then a megabyte", "JAVA_VERSION=\"21\"\n" + megabyte, u"21"},
      {"a megabyte, then a version", megabyte + "\nJAVA_VERSION=\"21\"\n", u""},
      {"binary", std::string("\0\xff\xfeJAVA_VERSION=1\n\0", 19), u""},
  };
  for (const Case& c : cases) {
    test::TempDir folder;
    test::WriteFile(folder / "release", c.content);
    EXPECT_EQ(ReleaseFileVersion(ReadReleaseFile(FolderText(folder.Path()))), c.version) << c.name;
  }
  test::TempDir folder;
  fs::create_directory(folder / "release");
  EXPECT_EQ(ReadReleaseFile(FolderText(folder.Path())), "");
}

TEST(MatchRuntimeFolder, ItselfElseItsJreSubfolder) {
  test::TempDir root;
  test::StageRuntime(root / "modern", {true, {"server"}});
  test::StageRuntime(root / "modern" / "jre", {true, {"server"}});
  test::StageRuntime(root / "jdk8" / "jre", {true, {"client"}});
  test::StageRuntime(root / "clientonly", {true, {"client"}});
  fs::create_directories(root / "empty");
  struct Case {
    std::string folder;
    int32_t type;
    std::string expected;  // empty: none
    bool core_found;
  };
  const Case cases[] = {
      {"modern", kJvmTypeAny, "modern", true},  {"jdk8", kJvmTypeAny, "jdk8/jre", true},
      {"clientonly", kJvmTypeServer, "", true}, {"empty", kJvmTypeAny, "", false},
      {"missing", kJvmTypeAny, "", false},
  };
  for (const Case& c : cases) {
    const RuntimeFolderMatch match = MatchRuntimeFolder(FolderText(root / c.folder), c.type);
    EXPECT_EQ(match.folder, c.expected.empty() ? u"" : FolderText(root / c.expected)) << c.folder;
    EXPECT_EQ(match.core_found, c.core_found) << c.folder;
    EXPECT_EQ(match.library.path.empty(), c.expected.empty()) << c.folder;
  }
}

TEST(OtherRuntimePlaces, VariableSubfoldersAndProgramOnASearchPath) {
  test::TempDir root;
  test::StageReleasedRuntime(root / "jdks" / "jdk-21", {.release = ReleaseText("21")});
  test::StageReleasedRuntime(root / "scoop" / "openjdk" / "current", {.release = ReleaseText("17")});
  test::WriteFile(root / "jdks" / "notes.txt", "a file");
  test::WriteFile(root / "runtime" / "bin" / (kNativePathStyle == PathStyle::kWindows ? "java.exe" : "java"), "");
  const std::u16string list_separator(1, ListSeparatorOf(kNativePathStyle));
  test::ScopedEnvironmentVariable home(u"ZEV_TEST_OTHER_HOME", u"\"" + PathText(root.Path()) + kSep + u"\"");
  test::ScopedEnvironmentVariable unset(u"ZEV_TEST_OTHER_UNSET", std::nullopt);
  test::ScopedEnvironmentVariable search(u"ZEV_TEST_OTHER_PATH", PathText(root / "missing") + list_separator +
                                                                     list_separator +
                                                                     PathText(root / "runtime" / "bin"));
  const std::u16string java = kNativePathStyle == PathStyle::kWindows ? u"java.exe" : u"java";
  struct Case {
    std::unique_ptr<RuntimeFolderSource> source;
    std::vector<std::u16string> folders;
    std::u16string skipped;
  };
  Case cases[] = {
      {VariableFolderSource(u"ZEV_TEST_OTHER_HOME"), {PathText(root.Path())}, u""},
      {VariableFolderSource(u"ZEV_TEST_OTHER_UNSET"), {}, u"not set"},
      {VariableSubfolderSource(u"ZEV_TEST_OTHER_HOME", u"jdks"), {PathText(root / "jdks" / "jdk-21")}, u""},
      {VariableSubfolderSource(u"ZEV_TEST_OTHER_HOME", u"scoop", u"current"),
       {PathText(root / "scoop" / "openjdk" / "current")},
       u""},
      {VariableSubfolderSource(u"ZEV_TEST_OTHER_HOME", u"absent"), {}, u"no such folder"},
      {VariableSubfolderSource(u"ZEV_TEST_OTHER_UNSET", u"jdks"), {}, u"not set"},
      {SearchPathSource(u"ZEV_TEST_OTHER_PATH", java), {PathText(root / "runtime")}, u""},
      {SearchPathSource(u"ZEV_TEST_OTHER_UNSET", java), {}, u"not set"},
  };
  // Compared as the search compares folders: a resolved link may come back written otherwise.
  auto identities = [](const std::vector<std::u16string>& folders) {
    std::vector<std::u16string> same;
    for (const std::u16string& folder : folders) same.push_back(FolderIdentity(folder));
    return same;
  };
  for (Case& c : cases) {
    SourceNote note;
    EXPECT_EQ(identities(c.source->Folders(note)), identities(c.folders)) << test::U8(c.source->Describe());
    EXPECT_EQ(note.skipped, c.skipped) << test::U8(c.source->Describe());
  }
}

}  // namespace
}  // namespace zev
