#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "config/per_user_settings.h"
#include "os/environment.h"

namespace zev {

namespace {

// XDG_CONFIG_HOME and HOME count only as absolute paths: a relative one would put the
// per-user file wherever the launcher happens to be started from; an empty one is unset.
bool IsAbsolute(const std::optional<std::u16string>& folder) {
  return folder && !folder->empty() && folder->front() == u'/';
}

}  // namespace

std::optional<std::u16string> ApplicationDataFolder() {
  const auto xdg = os::GetEnvironmentVariable(u"XDG_CONFIG_HOME");
  if (IsAbsolute(xdg)) return *xdg;
  const auto home = os::GetEnvironmentVariable(u"HOME");
  if (IsAbsolute(home)) return *home + u"/.config";
  return std::nullopt;
}

}  // namespace zev
