// Folders that hold what the launcher later loads or maps as code (a class-data-sharing
// archive, a fetched runtime): created for this user only, and checked so that nobody else
// can put files there.
#pragma once
#include <string_view>

#include "os/files/file_info.h"

namespace zev::os {

// Creates the missing folders of `folder` from `root` down, each for this user only, and
// checks them (IsSafePrivateRoot, IsOwnPrivateLevel). Windows examines no security
// descriptor: the folders need only exist (below the user's profile they are the user's
// own). False when `folder` does not lie below `root`, or a folder cannot be created or
// fails the check. Paths of any length.
bool PreparePrivateFolder(std::u16string_view root, std::u16string_view folder);

// The root, as its links lead (it may be a link: a folder kept on another disk): a folder
// of this user or of root that others may not write to unless it is sticky (like /tmp).
// The owner of a folder may rename what lies in it, sticky or not: another user owning the
// root could swap the folders below it for theirs while the VM maps what they hold, so
// another user's root never counts. Root, or the user, as that owner takes nothing from
// the user that they do not have already.
bool IsSafePrivateRoot(const FileInfo& root);

// A level below the root (the name itself, not followed): a folder of this user that only
// the user may write to, not a link.
bool IsOwnPrivateLevel(const FileInfo& level);

}  // namespace zev::os
