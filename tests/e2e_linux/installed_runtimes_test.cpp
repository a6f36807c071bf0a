// The installed-runtime search on Linux: runtime folders under fixture roots, filtered,
// ranked and picked like registry entries; and the machine's own /usr/lib/jvm.
#include <gtest/gtest.h>

#include "runtime/installed_runtimes.h"
#include "support/launcher_settings.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

struct Runtime {
  std::string name{};                            // folder below the root
  std::string version{};                         // JAVA_VERSION of its release file; empty: no release file
  bool jdk = false;                              // has bin/javac
  std::vector<std::string> libraries{"server"};  // lib/<name>/libjvm.so stand-ins
};

using Settings = RuntimeKeys;

void MakeRuntime(const fs::path& folder, const Runtime& r) {
  fs::create_directories(folder / "lib");
  WriteFile(folder / "lib" / "libjava.so", "");
  if (!r.version.empty()) WriteFile(folder / "release", "IMPLEMENTOR=\"Test\"\nJAVA_VERSION=\"" + r.version + "\"\n");
  if (r.jdk) WriteFile(folder / "bin" / "javac", "");
  for (const std::string& library : r.libraries) WriteFile(folder / "lib" / library / "libjvm.so", "");
}

struct RankingCase {
  const char* name{};
  std::vector<Runtime> runtimes{};
  Settings settings{};
  std::string expected{};  // the winner's folder name; empty: none
};

class FolderRanking : public testing::TestWithParam<RankingCase> {};

TEST_P(FolderRanking, FindsTheExpectedRuntime) {
  const RankingCase& c = GetParam();
  TempDir root;
  for (const Runtime& r : c.runtimes) MakeRuntime(root / r.name, r);
  const auto found = FindInstalledRuntimeIn(SettingsFromKeys(c.settings), {{PathText(root.Path())}});
  if (c.expected.empty()) {
    EXPECT_FALSE(found) << U8(found->folder);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), (root / c.expected).string() + "/");
  EXPECT_FALSE(found->hand_over);
}

const std::vector<std::string> kClient{"client"}, kServer{"server"};

INSTANTIATE_TEST_SUITE_P(
    E2E, FolderRanking,
    testing::Values(
        RankingCase{.name = "HighestVersionWins",
                    .runtimes = {{"a", "11.0.2"}, {"b", "21.0.1"}, {"c", "17.0.15"}},
                    .expected = "b"},
        RankingCase{
            .name = "UpdateRanksAboveItsFamily", .runtimes = {{"a", "1.8.0"}, {"b", "1.8.0_392"}}, .expected = "b"},
        RankingCase{.name = "PreferredVersionBeatsTheRankedFirst",
                    .runtimes = {{"a", "21.0.1"}, {"b", "17.0.15"}},
                    .settings = {.preferred = "17"},
                    .expected = "b"},
        RankingCase{.name = "MaximumIsInclusiveAndFilledWith65535",
                    .runtimes = {{"a", "18"}, {"b", "17.0.15"}},
                    .settings = {.maximum = "17"},
                    .expected = "b"},
        RankingCase{.name = "MissingMaximumAcceptsEveryVersionAboveTheMinimum",
                    .runtimes = {{"a", "1.8.0_392"}, {"b", "25.0.1"}},
                    .settings = {.minimum = "11"},
                    .expected = "b"},
        RankingCase{.name = "MinimumAboveEverythingFindsNothing",
                    .runtimes = {{"a", "17.0.15"}},
                    .settings = {.minimum = "18"},
                    .expected = ""},
        RankingCase{.name = "FavorJreRanksAJreAboveAHigherJdk",
                    .runtimes = {{"jdk", "21", true}, {"jre", "17", false}},
                    .settings = {.jvm_source = "favor_JRE"},
                    .expected = "jre"},
        RankingCase{.name = "OnlyJdkIgnoresJres",
                    .runtimes = {{"jdk", "11", true}, {"jre", "21", false}},
                    .settings = {.jvm_source = "only_JDK"},
                    .expected = "jdk"},
        RankingCase{.name = "UnknownJvmSourceSearchesNothing",
                    .runtimes = {{"jdk", "11", true}},
                    .settings = {.jvm_source = "favor_jre"},
                    .expected = ""},
        RankingCase{.name = "FavorServerBeatsAHigherVersionWithoutServer",
                    .runtimes = {{"a", "21", false, kClient}, {"b", "17", false, kServer}},
                    .settings = {.jvm_type = "favor_server"},
                    .expected = "b"},
        RankingCase{.name = "ServerTypeSkipsClientOnlyRuntimes",
                    .runtimes = {{"a", "21", false, kClient}},
                    .settings = {.jvm_type = "server"},
                    .expected = ""},
        RankingCase{.name = "FolderWithoutLibraryIsSkipped",
                    .runtimes = {{"a", "21", false, {}}, {"b", "11"}},
                    .expected = "b"},
        RankingCase{.name = "LinuxRuntimesCountAsJavaSoft",
                    .runtimes = {{"a", "21"}},
                    .settings = {.vm_provider = "ibm"},
                    .expected = ""},
        RankingCase{.name = "AnyProviderStillSearchesThem",
                    .runtimes = {{"a", "21"}},
                    .settings = {.vm_provider = "any"},
                    .expected = "a"},
        RankingCase{.name = "NoReleaseFileIsVersionZero", .runtimes = {{"a", ""}, {"b", "1.4"}}, .expected = "b"}),
    [](const testing::TestParamInfo<RankingCase>& info) { return std::string(info.param.name); });

// A 32-bit runtime (its libraries ELF32 images) plays the part of a registration in the
// registry's 32-bit view: found only when a paired launcher can run it, and handed over.
TEST(ThirtyTwoBitRuntimes, AreFoundOnlyForAPairedLauncherAndHandedOver) {
  TempDir root;
  std::string elf32(
      "\x7f"
      "ELF\x01\x01\x01",
      7);
  elf32.resize(52, '\0');
  elf32[18] = 3;  // EM_386
  fs::create_directories(root / "jre32" / "lib" / "server");
  WriteFile(root / "jre32" / "lib" / "libjava.so", elf32);
  WriteFile(root / "jre32" / "lib" / "server" / "libjvm.so", elf32);
  WriteFile(root / "jre32" / "release", "JAVA_VERSION=\"1.8.0_392\"\n");
  const RuntimeSearchPlaces places{{PathText(root.Path())}};
  LauncherSettings settings = SettingsFromKeys({});
  EXPECT_FALSE(FindInstalledRuntimeIn(settings, places));
  settings.pair_product = u"/opt/app/tool32";
  auto found = FindInstalledRuntimeIn(settings, places);
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), (root / "jre32").string() + "/");
  EXPECT_TRUE(found->hand_over);
  // A 64-bit runtime beside it is used by the launcher itself.
  MakeRuntime(root / "jre64", {"jre64", "1.8.0_100"});
  found = FindInstalledRuntimeIn(settings, places);
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), (root / "jre64").string() + "/");
  EXPECT_FALSE(found->hand_over);
}

TEST(MachineRuntimes, NothingConfiguredFindsARuntimeOfUsrLibJvm) {
  const auto found = FindInstalledRuntime(SettingsFromKeys({}));
  ASSERT_TRUE(found) << "no runtime under /usr/lib/jvm";
  const fs::path folder = U8(found->folder);
  EXPECT_EQ(folder.parent_path().parent_path(), "/usr/lib/jvm");
  EXPECT_TRUE(fs::exists(folder / "release"));
  EXPECT_TRUE(fs::exists(folder / "lib/server/libjvm.so"));
  EXPECT_FALSE(found->hand_over);
}

TEST(MachineRuntimes, Version17IsTheDistributionsFolderNotItsAlias) {
  // Debian installs the runtime as java-17-openjdk-amd64 with the link
  // java-1.17.0-openjdk-amd64 beside it; other runtimes may be installed too.
  const auto found = FindInstalledRuntime(SettingsFromKeys({"17", "17"}));
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->folder), "/usr/lib/jvm/java-17-openjdk-amd64/");
}

}  // namespace
}  // namespace zev::test
