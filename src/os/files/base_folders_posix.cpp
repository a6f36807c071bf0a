#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/files/base_folders.h"

#include <string_view>

#include "os/environment.h"

namespace zev::os {

namespace {

// The variable's value when it is absolute, else the folder below $HOME; an empty value is unset.
std::u16string BaseFolder(std::u16string_view variable, std::u16string_view below_home) {
  for (const auto& [name, below] :
       {std::pair{variable, std::u16string_view()}, std::pair{std::u16string_view(u"HOME"), below_home}}) {
    const auto folder = GetEnvironmentVariable(name);
    if (folder && !folder->empty() && folder->front() == u'/') return *folder + std::u16string(below);
  }
  return {};
}

}  // namespace

std::u16string UserCacheBase() { return BaseFolder(u"XDG_CACHE_HOME", u"/.cache"); }
std::u16string UserDataBase() { return BaseFolder(u"XDG_DATA_HOME", u"/.local/share"); }

}  // namespace zev::os
