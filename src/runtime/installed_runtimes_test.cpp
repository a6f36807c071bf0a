// The installed-runtime search over a scripted source: limits, kinds, vendors, the library
// check, the ranking, the pick and the two passes.
#include "runtime/installed_runtimes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "os/files/file_system.h"
#include "support/discovery_recorder.h"
#include "support/launcher_settings.h"

namespace zev {
namespace {

constexpr char16_t kSep = os::kPathSeparator;

// Key numbers as the vendors' table counts them, 1 to 7.
enum Key { kJavaSoftJdk = 1, kJavaSoftJre, kClassicJdk, kClassicJre, kJRockitJre, kJRockitJdk, kIbmJre };

struct Registered {
  int key{};
  std::u16string name{};
  std::u16string home{};  // empty: no JavaHome
};

// A scripted source: registrations per key, in the order given.
class ScriptedRegistrations : public RuntimeRegistrations {
 public:
  explicit ScriptedRegistrations(std::vector<Registered> entries = {}) : entries_(std::move(entries)) {}

  std::vector<RuntimeRegistration> List(const VendorKey& key) override {
    ++lists_;
    std::vector<RuntimeRegistration> out;
    for (const Registered& entry : entries_) {
      if (&kVendorKeys[entry.key - 1] == &key) out.push_back({entry.name, entry.name});
    }
    return out;
  }
  std::u16string Home(const VendorKey& key, const RuntimeRegistration& registration) override {
    for (const Registered& entry : entries_) {
      if (&kVendorKeys[entry.key - 1] == &key && entry.name == registration.name) return entry.home;
    }
    return {};
  }
  int lists_ = 0;

 private:
  std::vector<Registered> entries_;
};

// Folders with the libraries they hold, checked with the JVM type's order for the client
// and the server library; records the type each folder was checked with.
struct ScriptedLibraries {
  std::map<std::u16string, std::set<std::u16string>> folders;  // folder -> {"client", "server"}
  std::map<std::u16string, int32_t> checked_with;

  JvmLibraryCheck Check() {
    return [this](std::u16string_view folder, int32_t type) -> LibraryChoice {
      const std::u16string key(folder);
      checked_with[key] = type;
      auto found = folders.find(key);
      if (found == folders.end()) return {};
      const auto& libraries = found->second;
      const bool client = libraries.count(u"client") != 0, server = libraries.count(u"server") != 0;
      if (type == kJvmTypeServer) return server ? LibraryChoice{key + u"server", true} : LibraryChoice{};
      if (type == kJvmTypeFavorServer && server) return {key + u"server", true};
      if (client) return {key + u"client", false};
      if (server) return {key + u"server", true};
      return {};
    };
  }
};

std::u16string Folder(std::u16string_view name) { return std::u16string(u"C:") + kSep + std::u16string(name) + kSep; }
std::u16string Home(std::u16string_view name) { return std::u16string(u"C:") + kSep + std::u16string(name); }
// The runtime folder a registration under `key` names: classic JDKs keep theirs in jre.
std::u16string FolderFor(int key, std::u16string_view name) {
  std::u16string folder = Folder(name);
  if (key == kClassicJdk || key == kJRockitJdk) folder += std::u16string(u"jre") + kSep;
  return folder;
}

LauncherSettings OpenLimits() { return test::SettingsFromKeys({}); }

struct RankingCase {
  const char* name{};
  std::vector<Registered> registered{};
  std::map<std::u16string, std::set<std::u16string>> libraries{};  // by home name
  test::RuntimeKeys keys{};
  std::u16string expected{};  // home name of the winner; empty: nothing found
};

class Ranking : public testing::TestWithParam<RankingCase> {};

TEST_P(Ranking, PicksTheExpectedRuntime) {
  const RankingCase& c = GetParam();
  const LauncherSettings settings = test::SettingsFromKeys(c.keys);
  std::vector<Registered> registered = c.registered;
  ScriptedLibraries libraries;
  std::u16string expected;
  for (Registered& entry : registered) {
    const std::u16string home_name = entry.home;
    entry.home = home_name.empty() ? u"" : Home(home_name);
    const std::u16string folder = FolderFor(entry.key, home_name);
    if (home_name == c.expected) expected = folder;
    auto libs = c.libraries.find(home_name);
    libraries.folders[folder] = libs == c.libraries.end() ? std::set<std::u16string>{u"client"} : libs->second;
  }
  ScriptedRegistrations source(registered);
  const auto found = SearchRegistrations(source, settings, libraries.Check());
  if (c.expected.empty()) {
    EXPECT_FALSE(found.has_value()) << (found ? testing::PrintToString(*found) : "");
  } else {
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, expected);
  }
}

const std::set<std::u16string> kServerOnly{u"server"};
const std::set<std::u16string> kClientOnly{u"client"};
const std::set<std::u16string> kBoth{u"client", u"server"};

INSTANTIATE_TEST_SUITE_P(
    InstalledRuntimes, Ranking,
    testing::Values(
        RankingCase{.name = "UpdateNumberRanksAboveItsFamily",
                    .registered = {{kClassicJre, u"1.8", u"jre8"}, {kClassicJre, u"1.8.0_202", u"jre8u202"}},
                    .keys = {.minimum = "any", .maximum = "any"},
                    .expected = u"jre8u202"},
        RankingCase{.name = "PreferredVersionBeatsTheRankedFirst",
                    .registered = {{kJavaSoftJre, u"1.8.0_202", u"jre8"},
                                   {kJavaSoftJre, u"1.7.0_80", u"jre7"},
                                   {kJavaSoftJre, u"1.7.0_10", u"jre7old"}},
                    .keys = {.preferred = "1.7"},
                    .expected = u"jre7"},
        RankingCase{.name = "FirstMatchingPreferenceWinsInListOrder",
                    .registered = {{kJavaSoftJre, u"11.0.2", u"jre11"}, {kJavaSoftJre, u"1.8.0_202", u"jre8"}},
                    .keys = {.preferred = "9;1.8;11"},
                    .expected = u"jre8"},
        RankingCase{.name = "NoMatchingPreferenceTakesTheRankedFirst",
                    .registered = {{kJavaSoftJre, u"1.8.0_202", u"jre8"}, {kJavaSoftJre, u"11.0.2", u"jre11"}},
                    .keys = {.preferred = "1.6;9"},
                    .expected = u"jre11"},
        RankingCase{.name = "FavorServerPutsAServerLibraryAboveAHigherVersion",
                    .registered = {{kJavaSoftJre, u"17", u"jre17"}, {kJavaSoftJre, u"11", u"jre11"}},
                    .libraries = {{u"jre17", kClientOnly}, {u"jre11", kServerOnly}},
                    .keys = {.jvm_type = "favor_server"},
                    .expected = u"jre11"},
        RankingCase{.name = "WithoutFavorServerTheHigherVersionWins",
                    .registered = {{kJavaSoftJre, u"17", u"jre17"}, {kJavaSoftJre, u"11", u"jre11"}},
                    .libraries = {{u"jre17", kClientOnly}, {u"jre11", kServerOnly}},
                    .expected = u"jre17"},
        RankingCase{.name = "ClassicJreKeyChecksClientFirstUnderFavorServer",
                    .registered = {{kClassicJre, u"17", u"classic17"}, {kJavaSoftJre, u"11", u"jre11"}},
                    .libraries = {{u"classic17", kBoth}, {u"jre11", kServerOnly}},
                    .keys = {.jvm_type = "favor_server"},
                    .expected = u"jre11"},
        RankingCase{.name = "ServerTypeSkipsClientOnlyRuntimes",
                    .registered = {{kJavaSoftJre, u"17", u"jre17"}, {kJavaSoftJre, u"11", u"jre11"}},
                    .libraries = {{u"jre17", kClientOnly}, {u"jre11", kServerOnly}},
                    .keys = {.jvm_type = "server"},
                    .expected = u"jre11"},
        RankingCase{.name = "FavorIbmPutsIbmFirstWhateverItsVersion",
                    .registered = {{kJavaSoftJdk, u"17", u"jdk17"},
                                   {kJRockitJre, u"1.6", u"jrockit6"},
                                   {kIbmJre, u"1.5", u"ibm5"}},
                    .keys = {.vm_provider = "favor_ibm"},
                    .expected = u"ibm5"},
        RankingCase{.name = "AnyProviderFavoursNobody",
                    .registered = {{kJavaSoftJdk, u"1.8", u"jdk8"},
                                   {kJRockitJre, u"1.6", u"jrockit6"},
                                   {kIbmJre, u"21", u"ibm21"}},
                    .keys = {.vm_provider = "any"},
                    .expected = u"ibm21"},
        RankingCase{.name = "DefaultProviderSearchesJavaSoftOnly",
                    .registered = {{kJavaSoftJdk, u"1.8", u"jdk8"},
                                   {kJRockitJre, u"1.6", u"jrockit6"},
                                   {kIbmJre, u"21", u"ibm21"}},
                    .expected = u"jdk8"},
        RankingCase{.name = "OnlyJdkSearchesJdkKeysAndIgnoresFavour",
                    .registered = {{kJavaSoftJre, u"21", u"jre21"},
                                   {kJavaSoftJdk, u"1.6", u"jdk6"},
                                   {kJRockitJdk, u"1.7", u"jrockit7"}},
                    .keys = {.jvm_source = "only_JDK", .vm_provider = "favor_sun"},
                    .expected = u"jrockit7"},
        RankingCase{.name = "FavorJdkFavoursTheFavouredVendorsJdk",
                    .registered = {{kJavaSoftJre, u"21", u"jre21"},
                                   {kJavaSoftJdk, u"1.6", u"jdk6"},
                                   {kJRockitJdk, u"1.7", u"jrockit7"}},
                    .keys = {.jvm_source = "favor_JDK", .vm_provider = "favor_sun"},
                    .expected = u"jdk6"},
        RankingCase{.name = "FavorJreRanksAJreAboveAHigherJdk",
                    .registered = {{kJavaSoftJdk, u"21", u"jdk21"}, {kJavaSoftJre, u"17", u"jre17"}},
                    .keys = {.jvm_source = "favor_JRE"},
                    .expected = u"jre17"},
        RankingCase{.name = "OnlyJreSearchesJreKeys",
                    .registered = {{kJavaSoftJdk, u"21", u"jdk21"}, {kJavaSoftJre, u"17", u"jre17"}},
                    .keys = {.jvm_source = "only_JRE"},
                    .expected = u"jre17"},
        RankingCase{.name = "UnknownJvmSourceSearchesNothing",
                    .registered = {{kJavaSoftJdk, u"21", u"jdk21"}, {kJavaSoftJre, u"17", u"jre17"}},
                    .keys = {.jvm_source = "favor_jre"},
                    .expected = u""},
        RankingCase{.name = "MissingMaximumAcceptsEverythingAboveTheMinimum",
                    .registered = {{kJavaSoftJre, u"1.7", u"jre7"}, {kJavaSoftJre, u"21.0.1", u"jre21"}},
                    .keys = {.minimum = "1.8"},
                    .expected = u"jre21"},
        RankingCase{.name = "MaximumWithoutDigitsIsNoLimitEither",
                    .registered = {{kJavaSoftJre, u"21.0.1", u"jre21"}},
                    .keys = {.maximum = "latest"},
                    .expected = u"jre21"},
        RankingCase{.name = "MaximumIsInclusiveAndFilledWith65535",
                    .registered = {{kJavaSoftJre, u"12", u"jre12"}, {kJavaSoftJre, u"11.0.22", u"jre11"}},
                    .keys = {.maximum = "11"},
                    .expected = u"jre11"},
        RankingCase{.name = "ExactLimitsAreInclusive",
                    .registered = {{kJavaSoftJre, u"1.8.0_201", u"jre201"},
                                   {kJavaSoftJre, u"1.8.0_202", u"jre202"},
                                   {kJavaSoftJre, u"1.8.0_203", u"jre203"}},
                    .keys = {.minimum = "1.8.0.202", .maximum = "1.8.0.202"},
                    .expected = u"jre202"},
        RankingCase{.name = "MinimumRejectsLowerVersions",
                    .registered = {{kJavaSoftJre, u"1.7", u"jre7"}},
                    .keys = {.minimum = "1.8", .maximum = "any"},
                    .expected = u""},
        RankingCase{.name = "NameWithoutDigitsIsVersionZero",
                    .registered = {{kJavaSoftJre, u"CurrentVersion", u"jrecurrent"}},
                    .expected = u"jrecurrent"},
        RankingCase{.name = "NameWithoutDigitsFailsAMinimum",
                    .registered = {{kJavaSoftJre, u"CurrentVersion", u"jrecurrent"}},
                    .keys = {.minimum = "1.1"},
                    .expected = u""},
        RankingCase{.name = "OverlongNumberIsVersionZero",
                    .registered = {{kJavaSoftJre, u"2147483648", u"huge"}, {kJavaSoftJre, u"1.4", u"jre4"}},
                    .keys = {.minimum = "1.2"},
                    .expected = u"jre4"},
        RankingCase{.name = "MissingHomeIsSkipped",
                    .registered = {{kJavaSoftJre, u"21", u""}, {kJavaSoftJre, u"17", u"jre17"}},
                    .expected = u"jre17"},
        RankingCase{.name = "FolderWithoutLibraryIsSkipped",
                    .registered = {{kJavaSoftJre, u"21", u"jre21"}, {kJavaSoftJre, u"17", u"jre17"}},
                    .libraries = {{u"jre21", {}}},
                    .expected = u"jre17"},
        RankingCase{.name = "EqualCandidatesKeepTheOrderFound",
                    .registered = {{kJavaSoftJre, u"17", u"jre17"}, {kJavaSoftJdk, u"17", u"jdk17"}},
                    .expected = u"jdk17"}),
    [](const testing::TestParamInfo<RankingCase>& info) { return std::string(info.param.name); });

TEST(InstalledRuntimes, ClassicJdkKeysUseTheJreSubfolder) {
  ScriptedRegistrations source(
      {{kClassicJdk, u"1.6.0_45", Home(u"Java") + kSep + u"jdk"}, {kJavaSoftJre, u"1.5", Home(u"jre5") + kSep}});
  ScriptedLibraries libraries;
  const std::u16string classic = Home(u"Java") + kSep + u"jdk" + kSep + u"jre" + kSep;
  libraries.folders[classic] = {u"client"};
  libraries.folders[Folder(u"jre5")] = {u"client"};
  const auto found = SearchRegistrations(source, OpenLimits(), libraries.Check());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, classic);
  // A home that ends with its separator gets no second one.
  EXPECT_EQ(libraries.checked_with.count(Folder(u"jre5")), 1u);
}

TEST(InstalledRuntimes, ClassicJreKeyChecksWithTypeZeroOnlyForFavorServer) {
  for (const char16_t* type : {u"favor_server", u"server", u""}) {
    ScriptedRegistrations source({{kClassicJre, u"1.8", Home(u"classic")}, {kJavaSoftJre, u"1.8", Home(u"plain")}});
    ScriptedLibraries libraries;
    LauncherSettings settings = OpenLimits();
    settings.jvm_type = JvmTypeFromText(type);
    SearchRegistrations(source, settings, libraries.Check());
    const int32_t expected_classic = settings.jvm_type == kJvmTypeFavorServer ? kJvmTypeAny : settings.jvm_type;
    EXPECT_EQ(libraries.checked_with[Folder(u"classic")], expected_classic) << testing::PrintToString(type);
    EXPECT_EQ(libraries.checked_with[Folder(u"plain")], settings.jvm_type) << testing::PrintToString(type);
  }
}

TEST(InstalledRuntimes, VersionsOutsideTheLimitsAreNotOpened) {
  // Thousands of registrations: those outside the limits cost no home lookup.
  std::vector<Registered> many;
  for (int i = 0; i < 5000; ++i)
    many.push_back({kJavaSoftJre, u"1.4." + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), Home(u"old")});
  many.push_back({kJavaSoftJre, u"17", Home(u"jre17")});
  class CountingHomes : public ScriptedRegistrations {
   public:
    using ScriptedRegistrations::ScriptedRegistrations;
    std::u16string Home(const VendorKey& key, const RuntimeRegistration& r) override {
      ++homes_;
      return ScriptedRegistrations::Home(key, r);
    }
    int homes_ = 0;
  } source(many);
  ScriptedLibraries libraries;
  libraries.folders[Folder(u"jre17")] = {u"client"};
  LauncherSettings settings = OpenLimits();
  settings.minimum_version = JavaVersion::LimitFromText(u"11", 0);
  const auto found = SearchRegistrations(source, settings, libraries.Check());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, Folder(u"jre17"));
  EXPECT_EQ(source.homes_, 1);
}

struct Passes : testing::Test {
  ScriptedLibraries libraries;
  ScriptedRegistrations native{{{kJavaSoftJre, u"17", Home(u"jre17")}}};
  ScriptedRegistrations empty;
  ScriptedRegistrations thirty_two{{{kJavaSoftJre, u"1.8", Home(u"jre8x86")}}};
  LauncherSettings settings = OpenLimits();
  void SetUp() override {
    libraries.folders[Folder(u"jre17")] = {u"client"};
    libraries.folders[Folder(u"jre8x86")] = {u"client"};
  }
};

TEST_F(Passes, NativeRuntimeIsUsedAndThe32BitViewNotSearched) {
  settings.pair_product = u"tool32.exe";
  const auto found = SearchBothViews(native, thirty_two, settings, libraries.Check());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->folder, Folder(u"jre17"));
  EXPECT_FALSE(found->hand_over);
  EXPECT_EQ(thirty_two.lists_, 0);
}

TEST_F(Passes, ThirtyTwoBitRuntimeIsHandedOverWithAPairProduct) {
  settings.pair_product = u"tool32.exe";
  const auto found = SearchBothViews(empty, thirty_two, settings, libraries.Check());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->folder, Folder(u"jre8x86"));
  EXPECT_TRUE(found->hand_over);
}

TEST_F(Passes, ThirtyTwoBitViewIsNotSearchedWithoutAPairProduct) {
  EXPECT_FALSE(SearchBothViews(empty, thirty_two, settings, libraries.Check()));
  EXPECT_EQ(thirty_two.lists_, 0);
}

TEST_F(Passes, NothingInEitherViewIsNothing) {
  settings.pair_product = u"tool32.exe";
  EXPECT_FALSE(SearchBothViews(empty, empty, settings, libraries.Check()));
}

// Every registration the search looks at is noted with its verdict; the admitted ones only
// once they are ranked.
TEST(InstalledRuntimes, EveryRegistrationIsNotedWithItsVerdict) {
  ScriptedRegistrations source({{kJavaSoftJre, u"1.4", Home(u"old")},
                                {kJavaSoftJre, u"21", u""},
                                {kJavaSoftJre, u"20", Home(u"nolibrary")},
                                {kJavaSoftJre, u"17", Home(u"jre17")},
                                {kJavaSoftJre, u"11", Home(u"jre11")}});
  ScriptedLibraries libraries;
  libraries.folders[Folder(u"jre17")] = {u"client"};
  libraries.folders[Folder(u"jre11")] = {u"client"};
  LauncherSettings settings = test::SettingsFromKeys({.minimum = "1.5", .preferred = "11"});
  test::DiscoveryRecorder notes;
  const auto found = SearchRegistrations(source, settings, libraries.Check());
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, Folder(u"jre11"));
  std::vector<std::pair<std::u16string, CandidateVerdict>> verdicts;
  for (const CandidateNote& note : notes.candidates) verdicts.push_back({note.version, note.verdict});
  using V = CandidateVerdict;
  EXPECT_EQ(verdicts, (std::vector<std::pair<std::u16string, CandidateVerdict>>{{u"1.4", V::kOutsideLimits},
                                                                                {u"21", V::kNoHome},
                                                                                {u"20", V::kNoJvmLibrary},
                                                                                {u"17", V::kPreferredVersionElsewhere},
                                                                                {u"11", V::kTakenAsPreferred}}));
  EXPECT_EQ(notes.candidates.back().detail, u"11");
  EXPECT_EQ(notes.candidates.back().library, Folder(u"jre11") + u"client");
  // Each of the seven keys is a source: the JavaSoft ones looked at, the others skipped.
  ASSERT_EQ(notes.sources.size(), std::size(kVendorKeys));
  EXPECT_EQ(notes.sources[0].skipped, u"");
  EXPECT_EQ(notes.sources[6].skipped, u"kind or vendor not searched");
}

TEST(ReleaseFile, JavaVersionIsReadWithoutItsQuotes) {
  EXPECT_EQ(ReleaseFileVersion("IMPLEMENTOR=\"Debian\"\nJAVA_VERSION=\"17.0.15\"\nJAVA_VERSION_DATE=\"2025-04-15\"\n"),
            u"17.0.15");
  EXPECT_EQ(ReleaseFileVersion("JAVA_VERSION_DATE=\"2025-04-15\"\r\nJAVA_VERSION=\"1.8.0_392\"\r\n"), u"1.8.0_392");
  EXPECT_EQ(ReleaseFileVersion("JAVA_VERSION=11.0.2"), u"11.0.2");
  EXPECT_EQ(ReleaseFileVersion("IMPLEMENTOR=\"x\"\n"), u"");
  EXPECT_EQ(ReleaseFileVersion(""), u"");
}

}  // namespace
}  // namespace zev
