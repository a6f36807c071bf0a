// Folders that hold what the launcher later loads or maps as code (a class-data-sharing
// archive, a fetched runtime): created for this user only, and checked so that nobody else
// can put files there.
#pragma once
#include <string_view>

namespace zev::os {

// Creates the missing folders of `folder` from `root` down, each for this user only, and
// checks them: POSIX, the root a folder that others may not write to (or a sticky one, like
// /tmp; it may be a link), and the levels below it folders of this user that only the user
// may write to, not links. Windows examines no security descriptor: the folders need only
// exist (below the user's profile they are the user's own). False when `folder` does not lie
// below `root`, or a folder cannot be created or fails the check. Paths of any length.
bool PreparePrivateFolder(std::u16string_view root, std::u16string_view folder);

}  // namespace zev::os
