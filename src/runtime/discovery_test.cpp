#include "runtime/discovery.h"

#include <gtest/gtest.h>

#include "support/discovery_recorder.h"
#include "support/images.h"
#include "support/runtime_folders.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::FolderText;
using test::JvmLibraryOf;
using test::PathText;
using test::StagedRuntime;

// A staged machine: a launcher folder, a stored runtime, an installed runtime and the
// user's answer, each of which a test fills in as it needs.
class DiscoveryTest : public ::testing::Test {
 protected:
  DiscoveryTest() {
    sources_.launcher_folder = FolderText(launcher_);
    sources_.find_installed = [this](const LauncherSettings&) {
      ++installed_calls_;
      return installed_;
    };
    sources_.find_other = [this](const LauncherSettings&) {
      ++other_calls_;
      return other_;
    };
    sources_.ask_user = [this](const LauncherSettings&) {
      ++dialog_calls_;
      return answer_;
    };
    std::filesystem::create_directories(launcher_);
  }

  bool Discover() { return DiscoverRuntimeFrom(settings_, sources_, choice_); }

  test::TempDir root_;
  std::filesystem::path launcher_ = root_ / "app";
  LauncherSettings settings_;
  RuntimeSources sources_;
  std::optional<InstalledRuntime> installed_;
  std::optional<InstalledRuntime> other_;
  RuntimeFolderChoice answer_;
  RuntimeChoice choice_;
  int installed_calls_ = 0;
  int other_calls_ = 0;
  int dialog_calls_ = 0;
};

TEST_F(DiscoveryTest, StoredRuntimeIsCompletedWithASeparatorAndNeedsNoCoreLibrary) {
  test::StageRuntime(root_ / "stored", StagedRuntime{false, {"client"}});
  test::StageRuntime(launcher_, StagedRuntime{true, {"client"}});
  settings_.stored_runtime_path = PathText(root_ / "stored");  // no separator at its end
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(root_ / "stored", "client")));
  EXPECT_FALSE(choice_.hand_over);
  EXPECT_FALSE(choice_.chosen_by_user);
  EXPECT_EQ(installed_calls_ + dialog_calls_, 0);
}

TEST_F(DiscoveryTest, StoredRuntimeWithoutALibraryOfTheTypeFallsThrough) {
  test::StageRuntime(root_ / "stored", StagedRuntime{true, {"client"}});
  test::StageRuntime(launcher_, StagedRuntime{true, {"server"}});
  settings_.stored_runtime_path = FolderText(root_ / "stored");
  settings_.jvm_type = kJvmTypeServer;
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(launcher_, "server")));
}

TEST_F(DiscoveryTest, StoredPathNamingAFileIsPassedOver) {
  test::WriteFile(root_ / "jre.txt", "not a folder");
  test::StageRuntime(launcher_ / test::kOwnRuntimeSubfolder, StagedRuntime{true, {"client"}});
  settings_.stored_runtime_path = PathText(root_ / "jre.txt");
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(launcher_ / test::kOwnRuntimeSubfolder, "client")));
}

TEST_F(DiscoveryTest, LauncherFolderThatIsARuntimeWinsOverItsOwnRuntimeSubfolder) {
  test::StageRuntime(launcher_, StagedRuntime{true, {"client"}});
  test::StageRuntime(launcher_ / test::kOwnRuntimeSubfolder, StagedRuntime{true, {"client"}});
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(launcher_, "client")));
}

TEST_F(DiscoveryTest, OwnRuntimeSubfolderIsUsedWhenTheLauncherFolderIsNoRuntime) {
  test::StageRuntime(launcher_, StagedRuntime{false, {"client"}});  // libraries, but no core library
  test::StageRuntime(launcher_ / test::kOwnRuntimeSubfolder, StagedRuntime{true, {"server"}});
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(launcher_ / test::kOwnRuntimeSubfolder, "server")));
}

TEST_F(DiscoveryTest, RuntimeFolderBesideTheLauncherWithoutALibraryOfTheTypeYieldsNothing) {
  // The launcher folder is a runtime, so its runtime subfolder is not looked at, even though
  // it has a server library.
  test::StageRuntime(launcher_, StagedRuntime{true, {"client"}});
  test::StageRuntime(launcher_ / test::kOwnRuntimeSubfolder, StagedRuntime{true, {"server"}});
  settings_.jvm_type = kJvmTypeServer;
  EXPECT_FALSE(Discover());
  EXPECT_EQ(installed_calls_, 1);
  EXPECT_EQ(dialog_calls_, 1);
  EXPECT_EQ(choice_.jvm_library_path, u"");
}

// jre64 belongs to the 64-bit launcher, jre to the 32-bit one: one application folder holds
// both launchers with a runtime each.
TEST_F(DiscoveryTest, TheOtherBitnesssRuntimeSubfolderIsNotLookedAt) {
  test::StageRuntime(launcher_ / test::kOtherRuntimeSubfolder, StagedRuntime{true, {"client"}});
  EXPECT_FALSE(Discover());
  EXPECT_EQ(dialog_calls_, 1);
  test::StageRuntime(launcher_ / test::kOwnRuntimeSubfolder, StagedRuntime{true, {"server"}});
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(launcher_ / test::kOwnRuntimeSubfolder, "server")));
}

TEST_F(DiscoveryTest, NoLauncherFolderSkipsTheSearchBesideIt) {
  test::StageRuntime(launcher_, StagedRuntime{true, {"client"}});
  sources_.launcher_folder = std::nullopt;
  EXPECT_FALSE(Discover());
  EXPECT_EQ(dialog_calls_, 1);
}

TEST_F(DiscoveryTest, InstalledRuntimeIsChosenByTypeAndCarriesItsHandOver) {
  test::StageRuntime(root_ / "installed", StagedRuntime{true, {"client", "server"}});
  installed_ = InstalledRuntime{FolderText(root_ / "installed"), true};
  settings_.jvm_type = kJvmTypeFavorServer;
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(root_ / "installed", "server")));
  EXPECT_TRUE(choice_.hand_over);
  EXPECT_EQ(dialog_calls_, 0);
}

TEST_F(DiscoveryTest, InstalledRuntimeWithoutALibraryOfTheTypeLeadsToTheDialog) {
  test::StageRuntime(root_ / "installed", StagedRuntime{true, {"client"}});
  test::StageRuntime(root_ / "picked", StagedRuntime{true, {"server"}});
  installed_ = InstalledRuntime{FolderText(root_ / "installed"), true};
  answer_ = {true, FolderText(root_ / "picked"), PathText(JvmLibraryOf(root_ / "picked", "server"))};
  settings_.jvm_type = kJvmTypeServer;
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(root_ / "picked", "server")));
  EXPECT_TRUE(choice_.chosen_by_user);
  EXPECT_EQ(choice_.chosen_folder, FolderText(root_ / "picked"));
  EXPECT_FALSE(choice_.hand_over);
}

TEST_F(DiscoveryTest, CancelledOrEmptyAnswerFails) {
  answer_ = {false, u"", u""};
  EXPECT_FALSE(Discover());
  answer_ = {true, FolderText(root_.Path()), u""};
  EXPECT_FALSE(Discover());
  EXPECT_FALSE(choice_.chosen_by_user);
}

// Which sources look at the library's bitness: the stored runtime and the user's choice do,
// when a Pair Product is configured; the runtime beside the launcher never does. "other"
// holds a library only the paired launcher can load (32-bit for the 64-bit launcher, 64-bit
// for the 32-bit one), "own" one of the launcher's own bitness.
TEST_F(DiscoveryTest, OtherBitnessLibraryHandsOverOnlyFromTheStoredRuntimeAndTheDialog) {
  const StagedRuntime other{true, {"client"}, test::OtherBitnessLibrary()};
  const StagedRuntime own{true, {"client"}, test::OwnBitnessLibrary()};
  test::StageRuntime(root_ / "other", other);
  test::StageRuntime(root_ / "own", own);
  test::StageRuntime(launcher_ / test::kOwnRuntimeSubfolder, other);
  struct Case {
    const char* source;
    std::string stored;  // "" for none
    std::string picked;  // "" for none
    bool pair_product;
    bool hand_over;
  };
  const Case cases[] = {
      {"stored other", "other", "", true, true}, {"stored other, no pair", "other", "", false, false},
      {"stored own", "own", "", true, false},    {"beside other", "", "", true, false},
      {"picked other", "", "other", true, true}, {"picked other, no pair", "", "other", false, false},
      {"picked own", "", "own", true, false},
  };
  for (const Case& c : cases) {
    settings_.pair_product = c.pair_product ? u"C:\\App\\run32.exe" : u"";
    settings_.stored_runtime_path = c.stored.empty() ? u"" : FolderText(root_ / c.stored);
    sources_.launcher_folder = c.picked.empty() ? std::optional<std::u16string>(FolderText(launcher_)) : std::nullopt;
    answer_ = c.picked.empty() ? RuntimeFolderChoice{}
                               : RuntimeFolderChoice{true, FolderText(root_ / c.picked),
                                                     PathText(JvmLibraryOf(root_ / c.picked, "client"))};
    ASSERT_TRUE(Discover()) << c.source;
    EXPECT_EQ(choice_.hand_over, c.hand_over) << c.source;
  }
}

// The other runtimes are looked at only when the installed ones yield nothing, and the
// dialog only when they yield nothing either.
TEST_F(DiscoveryTest, OtherRuntimesComeAfterTheInstalledOnesAndBeforeTheDialog) {
  test::StageRuntime(root_ / "installed", StagedRuntime{true, {"client"}});
  test::StageRuntime(root_ / "other", StagedRuntime{true, {"client"}});
  installed_ = InstalledRuntime{FolderText(root_ / "installed"), false};
  other_ = InstalledRuntime{FolderText(root_ / "other"), true};
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(root_ / "installed", "client")));
  EXPECT_EQ(other_calls_, 0);

  installed_ = std::nullopt;
  ASSERT_TRUE(Discover());
  EXPECT_EQ(choice_.jvm_library_path, PathText(JvmLibraryOf(root_ / "other", "client")));
  EXPECT_TRUE(choice_.hand_over);
  EXPECT_FALSE(choice_.chosen_by_user);
  EXPECT_EQ(dialog_calls_, 0);

  other_ = std::nullopt;
  EXPECT_FALSE(Discover());
  EXPECT_EQ(other_calls_, 2);
  EXPECT_EQ(dialog_calls_, 1);
}

TEST_F(DiscoveryTest, WithoutTheDialogTheRequirementIsNotedAndNothingIsShown) {
  sources_.ask_user = nullptr;
  settings_.minimum_version = JavaVersion::LimitFromText(u"17", 0);
  settings_.maximum_version = JavaVersion::LimitFromText(u"any", JavaVersion::kOpen);
  test::DiscoveryRecorder notes;
  EXPECT_FALSE(Discover());
  EXPECT_EQ(dialog_calls_, 0);
  ASSERT_EQ(notes.outcomes.size(), 1u);
  const OutcomeNote& outcome = notes.outcomes[0];
  EXPECT_EQ(outcome.step, DiscoveryStep::kDialog);
  EXPECT_FALSE(outcome.dialog_shown);
  EXPECT_TRUE(outcome.library.empty());
  EXPECT_NE(outcome.dialog_message.find(u"minimum version 17"), std::u16string::npos)
      << test::U8(outcome.dialog_message);
}

TEST_F(DiscoveryTest, EveryStepTriedIsNotedAndTheChoiceWithItsStep) {
  test::StageRuntime(launcher_ / test::kOwnRuntimeSubfolder, StagedRuntime{true, {"client"}});
  settings_.stored_runtime_path = PathText(root_ / "nothing-here");
  test::DiscoveryRecorder notes;
  ASSERT_TRUE(Discover());
  std::vector<DiscoveryStep> steps;
  for (const SourceNote& source : notes.sources) steps.push_back(source.step);
  EXPECT_EQ(steps, (std::vector{DiscoveryStep::kStoredRuntime, DiscoveryStep::kBesideLauncher}));
  EXPECT_EQ(notes.VerdictsOn(FolderText(root_ / "nothing-here")), std::vector{CandidateVerdict::kNoJvmLibrary});
  ASSERT_EQ(notes.outcomes.size(), 1u);
  EXPECT_EQ(notes.outcomes[0].step, DiscoveryStep::kBesideLauncher);
  EXPECT_EQ(notes.outcomes[0].library, PathText(JvmLibraryOf(launcher_ / test::kOwnRuntimeSubfolder, "client")));
}

}  // namespace
}  // namespace zev
