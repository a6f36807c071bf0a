// The installed-runtime search against the real registry of the Wine prefix: registrations
// written in both views, real runtime folders with stand-in libraries, bad values; and the
// launcher using what it finds.
#include <gtest/gtest.h>

#include <chrono>

#include "runtime/installed_runtimes.h"
#include "support/launcher_settings.h"
#include "support/process_win.h"
#include "support/registry_fixture_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {
namespace {

const std::wstring kJdk = L"Software\\JavaSoft\\JDK";
const std::wstring kJre = L"Software\\JavaSoft\\JRE";
const std::wstring kClassicJdk = L"Software\\JavaSoft\\Java Development Kit";
const std::wstring kClassicJre = L"Software\\JavaSoft\\Java Runtime Environment";
const std::wstring kJRockitJre = L"Software\\JRockit\\Java Runtime Environment";
const std::wstring kIbmJre = L"Software\\IBM\\Java2 Runtime Environment";

struct Registration {
  View view;
  std::wstring key;
  std::wstring version;
  std::string home;                    // folder name below the test's folder
  std::vector<std::string> libraries;  // stand-ins created in its runtime folder
  bool classic_jdk = false;            // the runtime folder is the home's jre subfolder
};

using Settings = RuntimeKeys;

class RegistrySearch : public testing::Test {
 protected:
  void Register(const Registration& r) {
    const fs::path home = temp_ / r.home;
    MakeRuntimeFolder(r.classic_jdk ? home / "jre" : home, r.libraries);
    registry_.Register(r.view, r.key, r.version, home);
  }
  std::optional<InstalledRuntime> Find(const Settings& settings) {
    return FindInstalledRuntime(SettingsFromKeys(settings));
  }
  std::u16string Folder(const std::string& home) const { return PathText(temp_ / home) + u"\\"; }

  TempDir temp_;
  RuntimeRegistryFixture registry_;
};

struct RankingCase {
  const char* name;
  std::vector<Registration> registrations;
  Settings settings;
  std::string expected;  // the winner's runtime folder below the test folder; empty: none
  bool hand_over = false;
};

class RegistryRanking : public RegistrySearch, public testing::WithParamInterface<RankingCase> {};

TEST_P(RegistryRanking, FindsTheExpectedRuntime) {
  const RankingCase& c = GetParam();
  for (const Registration& r : c.registrations) Register(r);
  const auto found = Find(c.settings);
  if (c.expected.empty()) {
    EXPECT_FALSE(found) << U8(found->folder);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder(c.expected)));
  EXPECT_EQ(found->hand_over, c.hand_over);
}

const std::vector<std::string> kClient{"client"}, kServer{"server"}, kBoth{"client", "server"};

INSTANTIATE_TEST_SUITE_P(
    E2E, RegistryRanking,
    testing::Values(
        RankingCase{"UpdateRanksAboveItsFamily",
                    {{View::kNative, kClassicJre, L"1.8", "jre8", kClient},
                     {View::kNative, kClassicJre, L"1.8.0_202", "jre8u202", kClient}},
                    {"any", "any"},
                    "jre8u202"},
        RankingCase{
            "PreferredVersionBeatsTheRankedFirst",
            {{View::kNative, kJre, L"1.8.0_202", "jre8", kClient}, {View::kNative, kJre, L"1.7.0_80", "jre7", kClient}},
            {"", "", "", "", "", "1.7"},
            "jre7"},
        RankingCase{"FavorServerBeatsAHigherVersionWithoutServer",
                    {{View::kNative, kJre, L"17", "jre17", kClient}, {View::kNative, kJre, L"11", "jre11", kServer}},
                    {"", "", "", "", "favor_server"},
                    "jre11"},
        RankingCase{
            "ClassicJreWithBothLibrariesIsNoServerUnderFavorServer",
            {{View::kNative, kClassicJre, L"17", "jre17", kBoth}, {View::kNative, kJre, L"11", "jre11", kServer}},
            {"", "", "", "", "favor_server"},
            "jre11"},
        RankingCase{"FavorIbmPutsIbmFirst",
                    {{View::kNative, kJdk, L"17", "jdk17", kServer}, {View::kNative, kIbmJre, L"1.6", "ibm6", kClient}},
                    {"", "", "", "favor_ibm"},
                    "ibm6"},
        RankingCase{"AnyProviderTakesTheHighestVersion",
                    {{View::kNative, kJdk, L"1.8", "jdk8", kServer},
                     {View::kNative, kIbmJre, L"1.6", "ibm6", kClient},
                     {View::kNative, kJRockitJre, L"11", "jrockit11", kClient}},
                    {"", "", "", "any"},
                    "jrockit11"},
        RankingCase{"OnlyJdkIgnoresJresAndFavour",
                    {{View::kNative, kJre, L"21", "jre21", kServer}, {View::kNative, kJdk, L"17", "jdk17", kServer}},
                    {"", "", "only_JDK"},
                    "jdk17"},
        RankingCase{"UnknownJvmSourceSearchesNothing",
                    {{View::kNative, kJre, L"21", "jre21", kServer}, {View::kNative, kJdk, L"17", "jdk17", kServer}},
                    {"", "", "favor_jre"},
                    ""},
        RankingCase{"MissingMaximumAcceptsEveryVersionAboveTheMinimum",
                    {{View::kNative, kJre, L"1.7", "jre7", kClient}, {View::kNative, kJre, L"21.0.2", "jre21", kServer}},
                    {"1.8", ""},
                    "jre21"},
        RankingCase{
            "MinimumAboveEverythingFindsNothing", {{View::kNative, kJre, L"17", "jre17", kClient}}, {"18", ""}, ""},
        RankingCase{"ClassicJdkUsesItsJreFolder",
                    {{View::kNative, kClassicJdk, L"1.6.0_45", "jdk6", kClient, true}},
                    {},
                    "jdk6\\jre"},
        RankingCase{"OtherBitnessRegistrationIsIgnoredWithoutPairProduct",
                    {{View::kOtherBitness, kJre, L"1.8", "jre8other", kClient}},
                    {},
                    ""},
        RankingCase{"OtherBitnessRegistrationIsHandedOverWithPairProduct",
                    {{View::kOtherBitness, kJre, L"1.8", "jre8other", kClient}},
                    {"", "", "", "", "", "", "tool32.exe"},
                    "jre8other",
                    true},
        RankingCase{
            "NativeRegistrationWinsOverAHigherOneOfTheOtherBitness",
            {{View::kOtherBitness, kJre, L"21", "jre21other", kClient}, {View::kNative, kJre, L"1.8", "jre8", kClient}},
            {"", "", "", "", "", "", "tool32.exe"},
            "jre8"}),
    [](const testing::TestParamInfo<RankingCase>& info) { return std::string(info.param.name); });

TEST_F(RegistrySearch, BadJavaHomeValuesAreSkippedWithoutReadingPastTheData) {
  // Each bad registration has a higher version than the good one, so any of them that was
  // taken would win.
  MakeRuntimeFolder(temp_ / "good", kClient);
  MakeRuntimeFolder(temp_ / "unterminated", kClient);
  const std::wstring good = (temp_ / "good").wstring();
  registry_.Register(View::kNative, kJre, L"1.8", temp_ / "good");
  registry_.RegisterRaw(View::kNative, kJre, L"30", REG_SZ, {});                   // no bytes at all
  registry_.RegisterRaw(View::kNative, kJre, L"31", REG_SZ, TextBytes(L""));       // just the terminator
  registry_.RegisterRaw(View::kNative, kJre, L"32", REG_DWORD, {1, 0, 0, 0});      // not text
  registry_.RegisterRaw(View::kNative, kJre, L"33", REG_BINARY, TextBytes(good));  // text bytes, wrong type
  registry_.RegisterRaw(View::kNative, kJre, L"34", REG_MULTI_SZ, TextBytes(good + L'\0'));
  registry_.RegisterRaw(View::kNative, kJre, L"35", REG_SZ, TextBytes(std::wstring(40000, L'x')));
  std::vector<BYTE> odd = TextBytes(good, false);
  odd.push_back('Q');  // half a unit at the end
  registry_.RegisterRaw(View::kNative, kJre, L"36", REG_SZ, odd);
  WriteFile(temp_ / "a-file", "not a folder");
  registry_.Register(View::kNative, kJre, L"37", temp_ / "a-file");
  registry_.RegisterWithoutHome(View::kNative, kJre, L"38");
  registry_.RegisterRaw(View::kNative, kJre, L"39", REG_SZ, TextBytes(good + L"\\..\\missing"));
  const auto found = Find({});
  ASSERT_TRUE(found);
  // The odd-length value holds the good path and half a unit: the half is dropped.
  EXPECT_EQ(U8(found->folder), U8(Folder("good")));
}

TEST_F(RegistrySearch, UnterminatedAndExpandableHomesAreReadWhole) {
  MakeRuntimeFolder(temp_ / "unterminated", kClient);
  registry_.RegisterRaw(View::kNative, kJre, L"17", REG_SZ, TextBytes((temp_ / "unterminated").wstring(), false));
  auto found = Find({});
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder("unterminated")));

  MakeRuntimeFolder(temp_ / "expanded", kClient);
  ScopedEnvironmentVariable base(u"ZEV_TEST_RUNTIME_BASE", PathText(temp_.Path()));
  registry_.RegisterRaw(View::kNative, kJre, L"21", REG_EXPAND_SZ, TextBytes(L"%ZEV_TEST_RUNTIME_BASE%\\expanded\\"));
  found = Find({});
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder("expanded")));
}

TEST_F(RegistrySearch, ThousandsOfSubkeysAndAwkwardNames) {
  MakeRuntimeFolder(temp_ / "good", kClient);
  MakeRuntimeFolder(temp_ / "nodigits", kServer);
  MakeRuntimeFolder(temp_ / "overlong", kServer);
  for (int i = 0; i < 3000; ++i) registry_.RegisterWithoutHome(View::kNative, kJre, L"9." + std::to_wstring(i));
  for (int i = 0; i < 200; ++i) registry_.Register(View::kNative, kJdk, L"1.5." + std::to_wstring(i), temp_ / "good");
  registry_.Register(View::kNative, kJre, L"11.0.2", temp_ / "good");
  registry_.Register(View::kNative, kJre, L"CurrentVersion", temp_ / "nodigits");
  registry_.Register(View::kNative, kJre, L"2147483648", temp_ / "overlong");
  registry_.Register(View::kNative, kJre, std::wstring(255, L'7'), temp_ / "overlong");
  const auto started = std::chrono::steady_clock::now();
  const auto found = Find({"1.6", ""});
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), U8(Folder("good")));
  EXPECT_LT(elapsed, std::chrono::seconds(20));
  // Without a minimum, the names without a readable version take part as 0.0.0.0 and lose.
  const auto any = Find({});
  ASSERT_TRUE(any);
  EXPECT_EQ(U8(any->folder), U8(Folder("good")));
}

}  // namespace
}  // namespace zev::test
