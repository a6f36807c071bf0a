#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "sharing/cache_folder.h"

#include "os/files/base_folders.h"

namespace zev {

const size_t kLongestArchivePath = 4095;

std::u16string CacheRoot() { return os::UserCacheBase(); }

}  // namespace zev
