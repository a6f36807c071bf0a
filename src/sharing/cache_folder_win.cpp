#ifndef _WIN32
#error "Windows implementation"
#endif
#include "sharing/cache_folder.h"

#include "os/files/base_folders.h"

namespace zev {

const size_t kLongestArchivePath = 259;

std::u16string CacheRoot() { return os::UserCacheBase(); }

}  // namespace zev
