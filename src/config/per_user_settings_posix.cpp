#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "config/per_user_settings.h"
#include "os/environment.h"

namespace zev {

std::u16string ApplicationDataFolder() {
  const auto xdg = os::GetEnvironmentVariable(u"XDG_CONFIG_HOME");
  if (xdg && !xdg->empty()) return *xdg;
  const auto home = os::GetEnvironmentVariable(u"HOME");
  if (home && !home->empty()) return *home + u"/.config";
  return {};
}

}  // namespace zev
