#ifndef _WIN32
#error "Windows implementation"
#endif
#include "runtime/fetch/runtime_store.h"

#include "os/environment.h"
#include "os/shell_folders_win.h"

namespace zev {

// A process started without LOCALAPPDATA (a scrubbed environment) asks the shell.
std::u16string RuntimeStoreBase() {
  const auto local = os::GetEnvironmentVariable(u"LOCALAPPDATA");
  if (local && !local->empty()) return *local;
  return os::LocalAppDataFolder().value_or(u"");
}

}  // namespace zev
