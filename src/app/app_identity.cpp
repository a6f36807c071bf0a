#include "app/app_identity.h"

#include "config/settings_readers.h"
#include "os/app_identity.h"
#include "os/trace.h"

namespace zev {

AppIdentity PlanAppIdentity(const LaunchContext& context, bool apply) {
  AppIdentity identity;
  if (!context.ini_path) return identity;
  identity.id = ReadAppUserModelId(*context.ini_path);
  if (identity.id.empty()) return identity;
  identity.fault = AppUserModelIdFault(identity.id);
  if (!identity.fault.empty()) {
    os::Trace(u"App User Model ID ", os::Quoted(identity.id), u" ignored: ", identity.fault);
    return identity;
  }
  if (!apply) return identity;
  identity.refused = os::SetProcessAppUserModelId(identity.id);
  os::Trace(u"App User Model ID ", os::Quoted(identity.id),
            identity.refused.empty() ? u" set" : u" not set: " + identity.refused);
  return identity;
}

std::u16string AppIdentityText(const AppIdentity& identity) {
  if (identity.id.empty()) return u"none (the executable's)";
  if (!identity.fault.empty()) return u"\"" + identity.id + u"\" ignored: " + identity.fault;
  if (!identity.refused.empty()) return identity.id + u" (not set: " + identity.refused + u")";
  return identity.id;
}

}  // namespace zev
