#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "runtime/fetch/runtime_store.h"

#include "os/environment.h"

namespace zev {

// The base directory rules ignore relative values; an empty one is unset.
std::u16string RuntimeStoreBase() {
  for (const auto& [variable, below] : {std::pair{u"XDG_DATA_HOME", u""}, std::pair{u"HOME", u"/.local/share"}}) {
    const auto folder = os::GetEnvironmentVariable(variable);
    if (folder && !folder->empty() && folder->front() == u'/') return *folder + below;
  }
  return {};
}

}  // namespace zev
