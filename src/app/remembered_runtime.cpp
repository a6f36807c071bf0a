#include "app/remembered_runtime.h"

#include "app/hand_over.h"
#include "config/per_user_settings.h"

namespace zev {

namespace {

// Without an application-data folder nothing is remembered. A write whose failure nobody
// can act on is ignored: the runtime is used for this start either way.
void WritePerUserJrePath(const LauncherSettings& settings, std::u16string_view executable, std::u16string_view folder) {
  const auto file = PerUserSettingsPath(executable, settings.product_name, settings.product_code, true);
  if (file) WriteStoredRuntimePath(*file, folder);
}

}  // namespace

void RememberChosenRuntime(const LaunchContext& context, const LauncherSettings& settings,
                           const std::u16string& folder) {
  if (!context.ini_path) return;
  if (settings.service) {
    WriteStoredRuntimePath(*context.ini_path, folder);
    // The paired launcher's INI file is named after its executable the same way, and lies
    // beside it: a relative Pair Product is taken from this launcher's folder, as when it
    // is started, never from the current directory.
    if (!settings.pair_product.empty()) {
      if (const auto paired_ini = IniPathOf(PairedLauncherPath(context, settings))) {
        WriteStoredRuntimePath(*paired_ini, folder);
      }
    }
    return;
  }
  WritePerUserJrePath(settings, context.module_path, folder);
  if (!settings.pair_product.empty()) WritePerUserJrePath(settings, settings.pair_product, folder);
}

void RememberChosenRuntimeFor(const LauncherSettings& settings, std::u16string_view folder,
                              std::u16string_view module_path) {
  RememberChosenRuntime(LaunchContextOf(std::u16string(module_path)), settings, std::u16string(folder));
}

}  // namespace zev
