#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/files/base_folders.h"

#include "os/environment.h"
#include "os/win_ui/shell_folders_win.h"

namespace zev::os {

std::u16string UserCacheBase() {
  const auto local = GetEnvironmentVariable(u"LOCALAPPDATA");
  if (local && !local->empty()) return *local;
  return LocalAppDataFolder().value_or(u"");
}

std::u16string UserDataBase() { return UserCacheBase(); }

}  // namespace zev::os
