// The private folders' checks (the class-data-sharing cache, the store of fetched runtimes)
// on injected folder facts: who owns the root, who may write to it, the sticky bit; a level
// below it must be the user's alone.
#include "os/files/private_folder.h"

#include <gtest/gtest.h>

namespace zev::os {
namespace {

TEST(PrivateFolderChecks, RootByOwnerWritersAndStickyBit) {
  struct Case {
    const char* name;
    FileInfo facts;
    bool safe;
  };
  const FileInfo folder{.kind = FileKind::kDirectory};
  const auto with = [&](bool user, bool root, bool others_write, bool sticky) {
    FileInfo facts = folder;
    facts.owned_by_user = user;
    facts.owned_by_root = root;
    facts.writable_by_others = others_write;
    facts.sticky = sticky;
    return facts;
  };
  const Case cases[] = {
      {"the user's, closed", with(true, false, false, false), true},
      {"root's, closed (a system cache)", with(false, true, false, false), true},
      {"root's, sticky and open (/tmp)", with(false, true, true, true), true},
      {"the user running as root, sticky and open", with(true, true, true, true), true},
      {"another user's, closed", with(false, false, false, false), false},
      {"another user's, sticky and open", with(false, false, true, true), false},
      {"the user's, sticky and open", with(true, false, true, true), true},
      {"the user's, open, not sticky", with(true, false, true, false), false},
      {"root's, open, not sticky", with(false, true, true, false), false},
      {"a file", FileInfo{.kind = FileKind::kRegular}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafePrivateRoot(c.facts), c.safe) << c.name;
}

TEST(PrivateFolderChecks, LevelIsTheUsersAlone) {
  const FileInfo own{.kind = FileKind::kDirectory};
  EXPECT_TRUE(IsOwnPrivateLevel(own));
  FileInfo link = own;
  link.link = true;
  FileInfo roots = own;
  roots.owned_by_user = false;
  roots.owned_by_root = true;
  FileInfo open = own;
  open.writable_by_others = true;
  open.sticky = true;
  for (const FileInfo& facts : {link, roots, open, FileInfo{.kind = FileKind::kRegular}}) {
    EXPECT_FALSE(IsOwnPrivateLevel(facts));
  }
}

}  // namespace
}  // namespace zev::os
