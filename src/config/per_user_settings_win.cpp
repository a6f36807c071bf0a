#ifndef _WIN32
#error "Windows implementation"
#endif
#include "config/per_user_settings.h"
#include "os/environment.h"
#include "os/win_ui/shell_folders_win.h"

namespace zev {

// Read whole: a value of 260 characters or more would not fit a fixed buffer.
std::optional<std::u16string> ApplicationDataFolder() {
  const auto appdata = os::GetEnvironmentVariable(u"APPDATA");
  if (appdata && !appdata->empty()) return appdata;
  return os::RoamingAppDataFolder();
}

}  // namespace zev
