#include "runtime/fetch/runtime_store.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "util/path.h"

namespace zev::test {
namespace {

const std::string kHash(64, 'a');

TEST(RuntimeStore, KnowsItsTemporariesByName) {
  for (const std::string& name :
       std::vector<std::string>{kHash + ".123.download", kHash + ".7.unpack", kHash + ".42.retired"}) {
    EXPECT_TRUE(IsStoreTemporary(U16(name))) << name;
  }
  for (const std::string& name : std::vector<std::string>{
           kHash, std::string("lock"), kHash + ".download", kHash + ".x1.unpack", kHash + ".1.unpacked",
           std::string(63, 'a') + ".1.download", std::string(64, 'A') + ".1.download", "notes.txt"}) {
    EXPECT_FALSE(IsStoreTemporary(U16(name))) << name;
  }
}

// Only the store's own temporaries go (whatever they hold); runtimes, the lock and anything
// else stay.
TEST(RuntimeStore, RemovesItsTemporariesAndNothingElse) {
  TempDir root;
  const RuntimeStore store{.root = PathText(root.Path())};
  fs::create_directories(root / (kHash + ".9.unpack") / "jre" / "bin");
  WriteFile(root / (kHash + ".9.unpack") / "jre" / "bin" / "java", "x");
  WriteFile(root / (kHash + ".9.download"), "partial");
  fs::create_directories(root / kHash / "jre");
  WriteFile(root / "lock", "");
  WriteFile(root / "notes.txt", "mine");
  const std::vector<std::u16string> removed = RemoveStoreTemporaries(store);
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(FileNamesIn(root.Path()), (std::vector<std::string>{kHash, "lock", "notes.txt"}));
}

TEST(RuntimeStore, AFolderIsCompleteOnlyWithItsMarker) {
  TempDir root;
  const RuntimeStore store{.root = PathText(root.Path())};
  EXPECT_FALSE(CompleteRuntimeRoot(store, U16(kHash)));
  fs::create_directories(root / kHash / "jre");
  EXPECT_FALSE(CompleteRuntimeRoot(store, U16(kHash)));
  WriteFile(root / kHash / "zevlaunch-runtime.complete", MarkerText(u"jre", u"https://example.com/jre.zip"));
  const auto found = CompleteRuntimeRoot(store, U16(kHash));
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, WithTrailingSeparator(PathText(root / kHash / "jre")));
  WriteFile(root / kHash / "zevlaunch-runtime.complete", MarkerText(u"missing", u""));
  EXPECT_FALSE(CompleteRuntimeRoot(store, U16(kHash)));
}

}  // namespace
}  // namespace zev::test
