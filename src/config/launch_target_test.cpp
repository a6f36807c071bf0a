#include "config/launch_target.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

constexpr bool kWindows = kNativePathStyle == PathStyle::kWindows;

// Which form the settings give and how the runtime's helper is told the program: "Main
// Module" wins, "Main Class" wins over a jar's manifest; the jar is a path beside the
// launcher whether written with a leading separator or not.
TEST(LaunchTarget, FormAndNamesOfTheSettings) {
  const std::u16string folder = kWindows ? u"C:\\App\\" : u"/app/";
  struct Case {
    std::u16string main_class, main_jar, main_module;
    MainForm form;
    std::u16string jar;   // as resolved
    std::u16string name;  // ProgramName
  };
  const std::u16string jar = folder + u"app.jar";
  const std::u16string absolute = kWindows ? u"D:\\jars\\app.jar" : u"/jars/app.jar";
  const Case cases[] = {
      {u"com/example/App", u"", u"", MainForm::kClass, u"", u"com.example.App"},
      {u"", u"app.jar", u"", MainForm::kJar, jar, jar},
      {u"", kWindows ? u"\\app.jar" : u"app.jar", u"", MainForm::kJar, jar, jar},
      {u"", absolute, u"", MainForm::kJar, absolute, absolute},
      {u"com/example/App", u"app.jar", u"", MainForm::kClass, jar, u"com.example.App"},
      {u"", u"", u"app", MainForm::kModule, u"", u"app"},
      {u"com/example/App", u"app.jar", u"app/app.Main", MainForm::kModule, jar, u"app/app.Main"},
  };
  for (const Case& c : cases) {
    LauncherSettings settings;
    settings.main_class = c.main_class;
    settings.main_jar = c.main_jar;
    settings.main_module = c.main_module;
    const LaunchTarget target = LaunchTargetOf(settings, folder);
    EXPECT_EQ(target.form, c.form) << U8(c.main_class) << " " << U8(c.main_jar) << " " << U8(c.main_module);
    EXPECT_EQ(target.main_jar, c.jar);
    EXPECT_EQ(target.ProgramName(), c.name);
    EXPECT_EQ(target.main_class.empty(), c.form != MainForm::kClass);
  }
  EXPECT_EQ(LaunchTarget{.main_module = u"app/app.Main"}.ModuleName(), u"app");
  EXPECT_EQ(LaunchTarget{.main_module = u"app"}.ModuleName(), u"app");
}

}  // namespace
}  // namespace zev::test
