#include "app/app_identity.h"

#include "config/settings_readers.h"
#include "os/app_identity.h"
#include "os/trace.h"

namespace zev {

void SetAppIdentity(const LaunchContext& context) {
  if (!context.ini_path) return;
  const std::u16string id = ReadAppUserModelId(*context.ini_path);
  if (id.empty()) return;
  if (const std::u16string fault = AppUserModelIdFault(id); !fault.empty()) {
    os::Trace(u"App User Model ID ", os::Quoted(id), u" ignored: ", fault);
    return;
  }
  const std::u16string refused = os::SetProcessAppUserModelId(id);
  os::Trace(u"App User Model ID ", os::Quoted(id), refused.empty() ? u" set" : u" not set: " + refused);
}

}  // namespace zev
