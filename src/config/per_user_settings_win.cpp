#ifndef _WIN32
#error "Windows implementation"
#endif
#include "config/per_user_settings.h"
#include "os/environment.h"

namespace zev {

// Read whole: a value of 260 characters or more would not fit a fixed buffer.
std::u16string ApplicationDataFolder() { return os::GetEnvironmentVariable(u"APPDATA").value_or(u""); }

}  // namespace zev
