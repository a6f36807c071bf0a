// The per-user cache folder of an application: below the user's cache root (Windows:
// %LOCALAPPDATA%; Linux: $XDG_CACHE_HOME, else $HOME/.cache), the product folder (Product
// Name without the characters a file name may not hold, as for the per-user settings
// file) and the Product Code. The VM maps what lies there as code, so the folder must be
// the user's own.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zev {

// The longest archive path handed to the VM. Windows: below MAX_PATH, since a VM that
// cannot open a longer one either fails its creation (-XX:+AutoCreateSharedArchive) or
// ends with exit code 1 (-XX:ArchiveClassesAtExit).
extern const size_t kLongestArchivePath;

// The user's cache root; empty when there is none (Windows: without LOCALAPPDATA the
// shell's local application-data folder; Linux: relative values are ignored, as the XDG
// base directory rules say).
std::u16string CacheRoot();

// root / product folder / code, where an empty Product Name or Code adds no level; empty
// when `root` is.
std::u16string CacheFolderIn(std::u16string_view root, std::u16string_view product_name,
                             std::u16string_view product_code);

// Creates the missing folders from the root down, each for this user only, and checks
// that nobody else can put files where the VM will map them, or rename the folders that
// lead there (os::PreparePrivateFolder: a root of the user or of root, another user's
// never, sticky or not; levels of the user alone). False when a folder cannot be created
// or fails the check.
bool PrepareCacheFolder(std::u16string_view root, std::u16string_view folder);

}  // namespace zev
