#include "runtime/fetch/fetch_plan.h"

#include <gtest/gtest.h>

#include "support/runtime_folders.h"
#include "support/test_support.h"
#include "util/java_version.h"
#include "util/path.h"
#include "util/sha256.h"

namespace zev::test {
namespace {

const std::u16string kHash = u"48DF1FCD877DB6C6F767F2DFEB98BFC5791D837A791F945665CCE2725D588EA0";
const std::u16string kUrl = u"https://example.com/jre.zip";

std::u16string Lower(const std::u16string& hex) { return DigestHex(*ParseDigestHex(hex)); }

TEST(FetchPlan, KeysDecideWhetherTheStepTakesPart) {
  TempDir store;
  const std::u16string root = PathText(store.Path());
  struct Case {
    RuntimeArchiveSettings keys;
    bool service;
    std::u16string store_root;
    FetchDecision decision;
    std::u16string reason;
  };
  const Case cases[] = {
      {{}, false, root, FetchDecision::kNotConfigured, u""},
      {{.url = kUrl, .sha256 = kHash}, false, root, FetchDecision::kAsk, u""},
      {{.url = u"HTTP://mirror:8080/jre.tar.gz", .sha256 = kHash, .size = u"15567913"},
       false,
       root,
       FetchDecision::kAsk,
       u""},
      {{.sha256 = kHash}, false, root, FetchDecision::kIgnored, u"Runtime Archive URL is not set"},
      {{.url = u"ftp://example.com/jre.zip", .sha256 = kHash},
       false,
       root,
       FetchDecision::kIgnored,
       u"Runtime Archive URL is not an http:// or https:// address"},
      {{.url = u"file:///C:/jre.zip", .sha256 = kHash},
       false,
       root,
       FetchDecision::kIgnored,
       u"Runtime Archive URL is not an http:// or https:// address"},
      {{.url = kUrl}, false, root, FetchDecision::kIgnored, u"Runtime Archive SHA-256 is not set"},
      {{.url = kUrl, .sha256 = kHash.substr(1)},
       false,
       root,
       FetchDecision::kIgnored,
       u"Runtime Archive SHA-256 is not 64 hexadecimal digits"},
      {{.url = kUrl, .sha256 = kHash, .size = u"40 MB"},
       false,
       root,
       FetchDecision::kIgnored,
       u"Runtime Archive Size is not a number of bytes"},
      {{.url = kUrl, .sha256 = kHash, .size = u"0"},
       false,
       root,
       FetchDecision::kIgnored,
       u"Runtime Archive Size is not a number of bytes"},
      {{.url = kUrl, .sha256 = kHash}, true, root, FetchDecision::kIgnored, u"Application Type is service"},
      {{.url = kUrl, .sha256 = kHash},
       false,
       u"",
       FetchDecision::kIgnored,
       u"the user has no folder for a runtime store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.keys.url + u" " + c.keys.sha256 + u" " + c.keys.size));
    LauncherSettings settings;
    settings.service = c.service;
    const FetchPlan plan = PlanRuntimeFetch(c.keys, settings, c.store_root);
    EXPECT_EQ(plan.decision, c.decision);
    EXPECT_EQ(U8(plan.reason), U8(c.reason));
    if (c.decision == FetchDecision::kAsk) {
      EXPECT_EQ(plan.sha256, Lower(kHash));
      EXPECT_EQ(plan.bound, c.keys.size.empty() ? kDefaultArchiveBound : 15567913u);
      EXPECT_EQ(U8(plan.folder), U8(root + SeparatorOf(kNativePathStyle) + plan.sha256));
    }
  }
}

// A runtime the store holds is taken without a question when it is complete and passes the
// checks under the current settings; otherwise the start asks.
TEST(FetchPlan, AStoredRuntimeIsUsedOnlyWhenCompleteAndUsable) {
  TempDir base;
  const std::u16string root = PathText(base.Path() / "zevlaunch-runtimes");
  const RuntimeArchiveSettings keys{.url = kUrl, .sha256 = kHash};
  const fs::path folder = base.Path() / "zevlaunch-runtimes" / U8(Lower(kHash));
  StageReleasedRuntime(folder / "jre", {.release = ReleaseText("17.0.15")});
  LauncherSettings settings;
  EXPECT_EQ(PlanRuntimeFetch(keys, settings, root).decision, FetchDecision::kAsk) << "no marker: not complete";
  WriteFile(folder / "zevlaunch-runtime.complete", "jre\nhttps://example.com/jre.zip\n");
  const FetchPlan stored = PlanRuntimeFetch(keys, settings, root);
  EXPECT_EQ(stored.decision, FetchDecision::kUseStored);
  EXPECT_TRUE(fs::equivalent(fs::path(U8(stored.stored_library)), JvmLibraryOf(folder / "jre", "server")))
      << U8(stored.stored_library);
  ASSERT_TRUE(JavaVersion::Parse(u"18", 0, settings.minimum_version));
  const FetchPlan outside = PlanRuntimeFetch(keys, settings, root);
  EXPECT_EQ(outside.decision, FetchDecision::kAsk);
  EXPECT_EQ(U8(outside.reason), "the stored runtime is not usable: version outside the limits");
  // A marker that names anything but a folder below is not the launcher's own.
  WriteFile(folder / "zevlaunch-runtime.complete", "../jre\n");
  EXPECT_EQ(PlanRuntimeFetch(keys, LauncherSettings{}, root).decision, FetchDecision::kAsk);
}

}  // namespace
}  // namespace zev::test
