// Programs written for current runtimes, started by the Windows launcher on the stand-in
// runtime: the options and the launcher helper calls (mode and name) for runnable jars
// ("Main Jar"), modules ("Main Module", "Module Path") and module options written as two
// words, and the main methods of Java 25 chosen through the stand-in's class model (its
// release file says which version it is). The same programs on the real runtimes:
// e2e_linux/current_java_test.cpp.
#include <gtest/gtest.h>

#include "jvm_launch_win.h"
#include "support/instance_app.h"

namespace zev::test {
namespace {

// A launcher whose INI has the lines given in its three sections, the stand-in runtime of
// `feature` (its release file; 0 for none) in the runtime folder, and beside the launcher an
// empty app.jar and runnable.jar, a "jar" whose manifest names zevtest.Arguments.
class CurrentJavaLaunch {
 public:
  CurrentJavaLaunch(const std::string& runtime_lines, const std::string& class_path_lines, int feature = 0,
                    const std::string& variant = "full", const std::string& application_lines = "")
      : launch_("unused", variant) {
    if (feature != 0) WriteFile(launch_.Runtime() / "release", "JAVA_VERSION=\"" + std::to_string(feature) + "\"\n");
    WriteFile(Folder() / "runnable.jar", "Manifest-Version: 1.0\r\nMain-Class: zevtest.Arguments\r\n");
    fs::create_directories(Folder() / "mods");
    launch_.Launcher().WriteIni("[Java Runtime Environment]\nJRE Path=" + launch_.Runtime().string() + "\\\n" +
                                runtime_lines + "\n[Class Path]\n" + class_path_lines + "\n[Application]\n" +
                                application_lines + "\n");
  }

  fs::path Folder() const { return launch_.Launcher().Folder(); }
  StandinLaunch& Launch() { return launch_; }
  std::optional<uint32_t> Run(const std::wstring& arguments = L"a b") const { return launch_.Run(arguments); }
  std::string Record() const { return launch_.Record(); }
  bool Has(const std::string& lines) const { return RecordHas(Record(), lines); }

 private:
  StandinLaunch launch_;
};

// What the runtime is given for each way of naming the program: the class path (the main
// jar first), the module options, the helper's mode and name, and sun.java.command.
TEST(CurrentJavaE2E, OptionsAndHelperCallsForJarsAndModules) {
  struct Case {
    const char* name;
    std::string runtime_lines;
    std::string class_path_lines;
    std::vector<std::string> options;  // with {app} for the launcher's folder
    std::string helper;                // what checkAndLoadMain gets, then " mode=<n>"
    std::string main;                  // the record of the main that ran
  };
  const Case cases[] = {
      {"Main Jar",
       "Main Jar=runnable.jar",
       "Class Path=\\app.jar",
       {"-Djava.class.path={app}\\runnable.jar;{app}\\app.jar", "-Dsun.java.command={app}\\runnable.jar a b"},
       "{app}\\runnable.jar mode=2",
       "main zevtest/Arguments count=2"},
      {"Main Jar written with a leading separator",
       "Main Jar=\\runnable.jar",
       "",
       {"-Djava.class.path={app}\\runnable.jar", "-Dsun.java.command={app}\\runnable.jar a b"},
       "{app}\\runnable.jar mode=2",
       "main zevtest/Arguments count=2"},
      {"Main Jar with Main Class (class mode)",
       "Main Jar=runnable.jar\nMain Class=zevtest.Hello",
       "",
       {"-Djava.class.path={app}\\runnable.jar", "-Dsun.java.command=zevtest.Hello a b"},
       "zevtest.Hello mode=1",
       "main zevtest/Hello count=2"},
      {"Main Module",
       "Main Module=app",
       "Module Path=\\mods",
       {"--module-path={app}\\mods", "-Djdk.module.main=app", "-Dsun.java.command=app a b"},
       "app mode=3",
       "main app/Main count=2"},
      {"Main Module with its class, and a class path",
       "Main Module=app/app.Main",
       "Module Path=\\mods\nClass Path=\\app.jar",
       {"-Djava.class.path={app}\\app.jar", "--module-path={app}\\mods", "-Djdk.module.main=app",
        "-Dsun.java.command=app/app.Main a b"},
       "app/app.Main mode=3",
       "main app/Main count=2"},
  };
  for (const Case& c : cases) {
    CurrentJavaLaunch launch(c.runtime_lines, c.class_path_lines);
    const std::string folder = launch.Folder().string();
    const auto with_folder = [&folder](std::string text) {
      for (size_t at = text.find("{app}"); at != std::string::npos; at = text.find("{app}"))
        text.replace(at, 5, folder);
      return text;
    };
    EXPECT_EQ(launch.Run(), std::optional<uint32_t>(0u)) << c.name << "\n" << launch.Record();
    std::string options;
    for (const std::string& option : c.options) options += "option " + with_folder(option) + " extra=null\n";
    EXPECT_TRUE(launch.Has(options + "option abort extra=set\n")) << c.name << "\n" << launch.Record();
    EXPECT_TRUE(launch.Has("checkAndLoadMain " + with_folder(c.helper) + " stderr=1\n")) << c.name << "\n"
                                                                                         << launch.Record();
    EXPECT_TRUE(launch.Has(c.main)) << c.name << "\n" << launch.Record();
  }
}

// Only the runtime's helper reads a manifest or a module: without it the launcher says it
// cannot find the program rather than guess.
TEST(CurrentJavaE2E, WithoutTheLauncherHelperJarsAndModulesAreNotFound) {
  for (const std::string lines : {"Main Jar=runnable.jar", "Main Module=app"}) {
    CurrentJavaLaunch launch(lines, "Module Path=\\mods", 0, "no_boot_finder");
    const DialogSeen seen = AnswerDialog(launch.Launch().Start(L""), 0, IDOK);
    const std::wstring name = lines == "Main Module=app" ? L"app" : (launch.Folder() / "runnable.jar").wstring();
    EXPECT_EQ(seen.text, L"Could not find the main class " + name + L".\n") << lines;
    EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu) << lines;
  }
}

// A Main Jar that is not there is reported before any VM exists.
TEST(CurrentJavaE2E, MissingMainJarIsReportedBeforeAnyVm) {
  CurrentJavaLaunch launch("Main Jar=\\missing.jar", "");
  const DialogSeen seen = AnswerDialog(launch.Launch().Start(L""), 0, IDOK);
  EXPECT_EQ(seen.text, L"Could not find the main class " + (launch.Folder() / "missing.jar").wstring() + L".\n");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
  EXPECT_FALSE(launch.Has("JNI_CreateJavaVM")) << launch.Record();
}

// Module options written as two words reach the VM as the one word it takes (the stand-in,
// like a real VM, refuses the two-word form); with "Module Path" set a --module-path of the
// parameters is dropped; a sun.java.command of the configuration stays the only one.
TEST(CurrentJavaE2E, ModuleOptionsAreJoinedAndAConfiguredJavaCommandStays) {
  CurrentJavaLaunch launch(
      "Main Class=zevtest.Hello\nVirtual Machine Parameters=--add-opens java.base/java.lang=ALL-UNNAMED "
      "--module-path C:\\elsewhere --add-modules ALL-SYSTEM \"-Dsun.java.command=My Tool\"",
      "Class Path=\\app.jar\nModule Path=\\mods");
  ASSERT_EQ(launch.Run(), std::optional<uint32_t>(0u)) << launch.Record();
  const std::string folder = launch.Folder().string();
  EXPECT_TRUE(launch.Has("option -Djava.class.path=" + folder + "\\app.jar extra=null\noption --module-path=" + folder +
                         "\\mods extra=null\noption --add-opens=java.base/java.lang=ALL-UNNAMED extra=null\n"
                         "option --add-modules=ALL-SYSTEM extra=null\noption -Dsun.java.command=My Tool extra=null\n"
                         "option abort extra=set\n"))
      << launch.Record();
}

// The main methods of Java 25 on a stand-in that says it is 25: what java 25 calls. On one
// that says 17, the same classes give what they gave before: the helper's report and 1.
TEST(CurrentJavaE2E, MainMethodsOfJava25ThroughTheClassModel) {
  struct Case {
    std::string main_class;
    std::string called;  // the record of the main called on 25
    uint32_t code25 = 0;
    uint32_t code17 = 1;
  };
  const Case cases[] = {
      {.main_class = "zevtest.Arguments", .called = "main zevtest/Arguments count=2", .code17 = 0},
      {.main_class = "modern.StaticNoArguments", .called = "main modern/StaticNoArguments static main() count=0\n"},
      {.main_class = "modern.InstanceNoArguments",
       .called = "constructor modern/InstanceNoArguments\nmain modern/InstanceNoArguments instance main() count=0 on "
                 "modern/InstanceNoArguments\n"},
      {.main_class = "modern.InstanceArguments",
       .called = "main modern/InstanceArguments instance main(String[]) count=2"},
      {.main_class = "modern.Preferred", .called = "main modern/Preferred instance main(String[]) count=2"},
      {.main_class = "modern.Inherited",
       .called =
           "constructor modern/Inherited\nmain modern/Base inherited main(String[]) count=2 on modern/Inherited\n"},
      {.main_class = "modern.PrivateStatic", .called = "main modern/PrivateStatic instance main() count=0"},
      {.main_class = "modern.ThrowingConstructor",
       .called =
           "constructor modern/ThrowingConstructor\nDetachCurrentThread main\nstderr: Exception in thread \"main\" "
           "java.lang.IllegalStateException: constructor fails\n",
       .code25 = 1},
  };
  for (const Case& c : cases) {
    CurrentJavaLaunch java25("Main Class=" + c.main_class, "Class Path=\\app.jar", 25);
    EXPECT_EQ(java25.Run(), std::optional<uint32_t>(c.code25)) << c.main_class << "\n" << java25.Record();
    EXPECT_TRUE(java25.Has("System.getProperty java.version\n")) << java25.Record();
    EXPECT_TRUE(java25.Has(c.called)) << c.main_class << "\n" << java25.Record();
    EXPECT_FALSE(java25.Has("private static main")) << java25.Record();

    CurrentJavaLaunch java17("Main Class=" + c.main_class, "Class Path=\\app.jar", 17);
    const DialogSeen seen = AnswerDialog(java17.Launch().Start(L"a b"), 0, IDOK);
    if (c.code17 == 1) {
      EXPECT_NE(seen.text.find(L"Error: Main method not found in class "), std::wstring::npos) << c.main_class;
    }
    EXPECT_EQ(seen.exit_code, c.code17) << c.main_class << "\n" << java17.Record();
  }
}

// Without the runtime's helper the launcher chooses the main itself, on 25 as java does, and
// an instance main whose class has no non-private constructor without parameters is one it
// cannot call.
TEST(CurrentJavaE2E, Java25MainMethodsWithoutTheLauncherHelper) {
  CurrentJavaLaunch instance("Main Class=modern.InstanceArguments", "Class Path=\\app.jar", 25, "no_boot_finder");
  EXPECT_EQ(instance.Run(), std::optional<uint32_t>(0u)) << instance.Record();
  EXPECT_TRUE(instance.Has("main modern/InstanceArguments instance main(String[]) count=2")) << instance.Record();

  CurrentJavaLaunch private_constructor("Main Class=modern.PrivateConstructor", "Class Path=\\app.jar", 25,
                                        "no_boot_finder");
  const DialogSeen seen = AnswerDialog(private_constructor.Launch().Start(L""), 0, IDOK);
  EXPECT_EQ(seen.text, L"No main method found in specified class.\n");
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
  EXPECT_FALSE(private_constructor.Has("constructor modern/PrivateConstructor")) << private_constructor.Record();
}

// A later start of a modular single-instance application reaches secondaryMain of the class
// the module named, although no "Main Class" names it.
TEST(CurrentJavaE2E, SingleInstanceForwardsToTheModulesSecondaryMain) {
  InstanceApp app("", {.runtime_lines = "Main Module=app/app.Instance"});
  app.StartFirst();
  EXPECT_EQ(app.RunLater({"x", "y"}).exit_code, 0u);
  EXPECT_TRUE(app.WaitForLine("secondary [x] [y]", std::chrono::seconds(10))) << app.Record();
  EXPECT_EQ(app.StopFirst(4).exit_code, 4u);
}

}  // namespace
}  // namespace zev::test
