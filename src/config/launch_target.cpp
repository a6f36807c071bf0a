#include "config/launch_target.h"

#include "util/path.h"
#include "util/strings.h"

namespace zev {

std::u16string LaunchTarget::ProgramName() const {
  switch (form) {
    case MainForm::kClass: return ReplaceAll(main_class, u'/', u'.');
    case MainForm::kJar: return main_jar;
    case MainForm::kModule: return main_module;
  }
  return {};
}

std::u16string LaunchTarget::ModuleName() const { return main_module.substr(0, main_module.find(u'/')); }

LaunchTarget LaunchTargetOf(const LauncherSettings& settings, std::u16string_view launcher_folder) {
  LaunchTarget target;
  // "app.jar" and "\app.jar" name the same file beside the launcher, as a Pair Product does.
  target.main_jar = ResolveFromLauncherFolder(settings.main_jar, launcher_folder);
  target.main_module = settings.main_module;
  if (!settings.main_module.empty()) {
    target.form = MainForm::kModule;
  } else if (settings.main_class.empty() && !target.main_jar.empty()) {
    target.form = MainForm::kJar;
  } else {
    target.main_class = settings.main_class;
  }
  return target;
}

std::u16string_view MainFormName(MainForm form) {
  switch (form) {
    case MainForm::kClass: return u"class";
    case MainForm::kJar: return u"jar";
    case MainForm::kModule: return u"module";
  }
  return {};
}

}  // namespace zev
