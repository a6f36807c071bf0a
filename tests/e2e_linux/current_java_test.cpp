// Programs written for current runtimes, started through the Linux launcher against the real
// JDK 17 and Temurin 25 and compared with what the runtime's own java command does with them:
// the main methods of Java 25, runnable jars ("Main Jar"), modules ("Main Module", "Module
// Path"), module options written as two words, sun.java.command, and the exit code after an
// exception escaped main.
#include <gtest/gtest.h>

#include <sstream>

#include "jvm_launch.h"
#include "support/instance_app.h"

namespace zev::test {
namespace {

const fs::path kTemurin25 = "/usr/lib/jvm/temurin-25-jdk-amd64";
const fs::path kRunnableJar = ZEV_TEST_RUNNABLE_JAR;
const fs::path kModules = ZEV_TEST_MODULES_DIR;

struct Runtime {
  const char* name;
  fs::path home;
  int32_t feature;
};
const Runtime kRuntimes[] = {{"JDK 17", kJdk, 17}, {"Temurin 25", kTemurin25, 25}};

#define SKIP_WITHOUT_TEMURIN_25 \
  if (!fs::exists(kTemurin25 / "release")) GTEST_SKIP() << "Temurin 25 is not installed at " << kTemurin25

// The runtime's own java command, in the folder given, in English.
ProcessResult RunJava(const fs::path& home, const std::vector<std::string>& words, const fs::path& folder) {
  std::vector<std::string> argv{(home / "bin" / "java").string()};
  argv.insert(argv.end(), words.begin(), words.end());
  ProcessOptions options;
  options.environment["LC_ALL"] = "en_US.UTF-8";
  options.working_directory = folder;
  return RunProcess(argv, options);
}

// The launcher, started from its own folder (java is started from the same one).
ProcessResult RunTool(const StagedLauncher& launcher, const std::vector<std::string>& arguments,
                      ProcessOptions options = {}) {
  options.working_directory = launcher.Folder();
  return RunLauncher(launcher, arguments, options);
}

std::string Ini(const Runtime& runtime, const std::string& runtime_lines, const std::string& class_path_lines = "",
                const std::string& application_lines = "") {
  return "[Java Runtime Environment]\nJRE Path=" + runtime.home.string() + "/\n" + runtime_lines + "\n[Class Path]\n" +
         class_path_lines + "\n[Application]\n" + application_lines + "\n";
}

// Standard output, standard error and the exit status, the launcher's and java's alike.
void ExpectSameRun(const ProcessResult& launcher, const ProcessResult& java, const std::string& what) {
  EXPECT_EQ(launcher.out, java.out) << what;
  EXPECT_EQ(launcher.err, java.err) << what;
  EXPECT_EQ(launcher.exit_status, java.exit_status) << what << "\n" << launcher.err;
}

// The main methods Java 25 starts: the same output and exit code as java -cp on both
// runtimes. JDK 17's java refuses all but the classic form, and so does the launcher there,
// exactly as before (the runtime's own report, exit code 1).
TEST(CurrentJavaE2E, MainMethodsStartAsJavaStartsThem) {
  SKIP_WITHOUT_TEMURIN_25;
  struct Case {
    std::string main_class;
    int code17 = 1;
    int code25 = 0;
  };
  const Case cases[] = {
      {.main_class = "zevtest.Arguments", .code17 = 0},
      {.main_class = "modern.StaticNoArguments"},
      {.main_class = "modern.InstanceNoArguments"},
      {.main_class = "modern.InstanceArguments"},
      {.main_class = "modern.Preferred"},      // static main() and instance main(String[]): String[] wins
      {.main_class = "modern.Inherited"},      // the superclass's protected instance main(String[])
      {.main_class = "modern.PrivateStatic"},  // a private static main(String[]) does not count
      {.main_class = "modern.ThrowingConstructor", .code25 = 1},
      {.main_class = "zevtest.Throw", .code17 = 1, .code25 = 1},  // an exception escaping main ends with 1
  };
  for (const Runtime& runtime : kRuntimes) {
    for (const Case& c : cases) {
      const std::string what = std::string(runtime.name) + " " + c.main_class;
      StagedLauncher launcher;
      launcher.WriteIni(Ini(runtime, "Main Class=" + c.main_class, "Class Path=" + std::string(ZEV_TEST_JAR)));
      const ProcessResult through_launcher = RunTool(launcher, {"a", "b"});
      ExpectSameRun(through_launcher,
                    RunJava(runtime.home, {"-cp", ZEV_TEST_JAR, c.main_class, "a", "b"}, launcher.Folder()), what);
      EXPECT_EQ(through_launcher.exit_status, runtime.feature >= 25 ? c.code25 : c.code17) << what;
    }
  }
}

// The trace says how the program was found and which main was called.
TEST(CurrentJavaE2E, TheTraceRecordsEachDecision) {
  SKIP_WITHOUT_TEMURIN_25;
  StagedLauncher launcher;
  launcher.WriteIni(Ini(kRuntimes[1], "Main Class=modern.InstanceArguments\nMain Jar=" + kRunnableJar.string(),
                        "Class Path=" + std::string(ZEV_TEST_JAR)));
  ProcessOptions options;
  const fs::path trace = launcher.Root().Path() / "trace.txt";
  options.environment["ZEVLAUNCH_TRACE"] = trace.string();
  ASSERT_EQ(RunTool(launcher, {}, options).exit_status, 0);
  const std::string text = ReadFile(trace);
  for (const std::string line :
       {"program: class \"modern.InstanceArguments\"\n", "its manifest is not applied: Main Class is set\n",
        "main class: through the launcher helper, class mode (1) \"modern.InstanceArguments\"\n",
        "main method: instance main(String[]) (runtime release 25)\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

// A runnable jar as java -jar starts it: its manifest's Main-Class, its agent before main,
// the package it opens, and on Temurin 25 the native access it enables (no restricted-method
// warning). With "Main Class" set the jar only leads the class path, as with java -cp.
TEST(CurrentJavaE2E, MainJarStartsAsJavaJarDoes) {
  SKIP_WITHOUT_TEMURIN_25;
  struct Case {
    const char* name;
    std::string runtime_lines;
    std::vector<std::string> java;  // the same start through java
    bool manifest_applied;
  };
  const Case cases[] = {
      {"beside the launcher", "Main Jar=runnable.jar", {"-jar", "runnable.jar"}, true},
      {"in a folder below it", "Main Jar=lib/runnable.jar", {"-jar", "lib/runnable.jar"}, true},
      {"named by its full path", "Main Jar=" + kRunnableJar.string(), {"-jar", kRunnableJar.string()}, true},
      {"with Main Class",
       "Main Jar=runnable.jar\nMain Class=runnable.Main",
       {"-cp", "runnable.jar", "runnable.Main"},
       false},
  };
  for (const Runtime& runtime : kRuntimes) {
    for (const Case& c : cases) {
      const std::string what = std::string(runtime.name) + ", " + c.name;
      StagedLauncher launcher;
      fs::create_directories(launcher.Folder() / "lib");
      fs::copy_file(kRunnableJar, launcher.Folder() / "runnable.jar");
      fs::copy_file(kRunnableJar, launcher.Folder() / "lib" / "runnable.jar");
      launcher.WriteIni(Ini(runtime, c.runtime_lines));
      std::vector<std::string> java_words = c.java;
      java_words.push_back("native");
      const ProcessResult through_launcher = RunTool(launcher, {"native"});
      ExpectSameRun(through_launcher, RunJava(runtime.home, java_words, launcher.Folder()), what);
      const std::string applied = c.manifest_applied ? "yes" : "no";
      EXPECT_NE(through_launcher.out.find("agent before main: " + applied + "\njava.lang opened: " + applied),
                std::string::npos)
          << what << "\n"
          << through_launcher.out;
      const bool warned = through_launcher.err.find("WARNING: A restricted method") != std::string::npos;
      EXPECT_EQ(warned, runtime.feature >= 25 && !c.manifest_applied) << what << "\n" << through_launcher.err;
    }
  }
}

// A Main Jar that is not there ends the start before any VM, with the jar's path.
TEST(CurrentJavaE2E, MissingMainJarIsReportedBeforeAnyVmIsCreated) {
  StagedLauncher launcher;
  launcher.WriteIni(Ini(kRuntimes[0], "Main Jar=missing.jar"));
  ProcessOptions options;
  const fs::path trace = launcher.Root().Path() / "trace.txt";
  options.environment["ZEVLAUNCH_TRACE"] = trace.string();
  const ProcessResult result = RunTool(launcher, {}, options);
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.err, "Could not find the main class " + (launcher.Folder() / "missing.jar").string() + ".\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(trace).find("vm created"), std::string::npos) << ReadFile(trace);
}

// A modular application (app requires greeter, both modular jars) as java -p ... -m starts
// it: the class from the module's descriptor or named after a '/', wildcards and folders in
// the module path, the class path kept for the unnamed module, sun.java.command as java
// writes it.
TEST(CurrentJavaE2E, MainModuleStartsAsJavaModuleDoes) {
  SKIP_WITHOUT_TEMURIN_25;
  struct Case {
    const char* name;
    std::string runtime_lines;
    std::string class_path_lines;
    std::vector<std::string> java;
  };
  const Case cases[] = {
      {"class from the descriptor", "Main Module=app", "Module Path=mods", {"-p", "mods", "-m", "app"}},
      {"class named",
       "Main Module=app/app.Main",
       "Module Path=mods/*.jar",
       {"-p", "mods/app.jar:mods/greeter.jar", "-m", "app/app.Main"}},
      {"Main Class not used, class path kept",
       "Main Module=app\nMain Class=zevtest.Hello",
       "Module Path=" + (kModules / "app.jar").string() + ";" + (kModules / "greeter.jar").string() +
           "\nClass Path=" + std::string(ZEV_TEST_JAR),
       {"-cp", ZEV_TEST_JAR, "-p", (kModules / "app.jar").string() + ":" + (kModules / "greeter.jar").string(), "-m",
        "app"}},
  };
  for (const Runtime& runtime : kRuntimes) {
    for (const Case& c : cases) {
      const std::string what = std::string(runtime.name) + ", " + c.name;
      StagedLauncher launcher;
      fs::copy(kModules, launcher.Folder() / "mods");
      launcher.WriteIni(Ini(runtime, c.runtime_lines, c.class_path_lines));
      std::vector<std::string> java_words = c.java;
      java_words.insert(java_words.end(), {"x", "y"});
      const ProcessResult through_launcher = RunTool(launcher, {"x", "y"});
      ExpectSameRun(through_launcher, RunJava(runtime.home, java_words, launcher.Folder()), what);
      EXPECT_EQ(through_launcher.out.substr(0, 22), "hello x,y\nmodule: app\n") << what;
    }
  }
}

// A runtime before modules (its release file says 1.8) is not given a module to start.
TEST(CurrentJavaE2E, MainModuleNeedsARuntimeWithModules) {
  StagedLauncher launcher;
  const fs::path old_runtime = launcher.Root().Path() / "jre8";
  fs::create_directories(old_runtime);
  WriteFile(old_runtime / "release", "JAVA_VERSION=\"1.8.0_402\"\n");
  fs::create_directory_symlink(kJdk + "/lib", old_runtime / "lib");
  launcher.WriteIni("[Java Runtime Environment]\nJRE Path=" + old_runtime.string() +
                    "/\nMain Module=app\n[Class Path]\nModule Path=" + kModules.string() + "\n");
  const ProcessResult result = RunTool(launcher, {});
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.err, "Could not find the main class app.\n");
}

// A later start of a modular single-instance application reaches secondaryMain of the class
// the module named, although no "Main Class" names it.
TEST(CurrentJavaE2E, SingleInstanceForwardsToTheModulesSecondaryMain) {
  // The module path goes into [Class Path+]: the staged INI's own [Class Path] names the test jar.
  InstanceApp app("",
                  {.runtime_lines = "Main Module=app/app.Instance\n[Class Path+]\nModule Path=" + kModules.string()});
  app.StartFirst();
  EXPECT_EQ(app.RunLater({"x", "y"}).exit_code, 0u);
  EXPECT_TRUE(app.WaitForLine("secondary [x] [y]", std::chrono::seconds(10))) << app.Record();
  EXPECT_EQ(app.StopFirst(4).exit_code, 4u);
}

// Module options as the documentation writes them, two words, do what java makes of them; a
// --module-path among them gives way to "Module Path".
TEST(CurrentJavaE2E, ModuleOptionsWrittenAsTwoWords) {
  SKIP_WITHOUT_TEMURIN_25;
  struct Case {
    const char* name;
    const Runtime& runtime;
    std::string parameters;
    std::string runtime_lines;
    std::string class_path_lines;
    std::vector<std::string> java;
    std::string expected;  // part of the output
  };
  const std::string class_mode = "Main Class=runnable.Main";
  const std::string runnable = "Class Path=" + kRunnableJar.string();
  const Case cases[] = {
      {"--add-opens",
       kRuntimes[0],
       "--add-opens java.base/java.lang=ALL-UNNAMED",
       class_mode,
       runnable,
       {"--add-opens", "java.base/java.lang=ALL-UNNAMED", "-cp", kRunnableJar.string(), "runnable.Main", "native"},
       "java.lang opened: yes"},
      {"--enable-native-access",
       kRuntimes[1],
       "--enable-native-access ALL-UNNAMED",
       class_mode,
       runnable,
       {"--enable-native-access", "ALL-UNNAMED", "-cp", kRunnableJar.string(), "runnable.Main", "native"},
       "restricted method called"},
      {"several",
       kRuntimes[1],
       "--add-exports java.base/sun.nio.ch=ALL-UNNAMED --add-reads java.base=ALL-UNNAMED --add-modules java.instrument",
       class_mode,
       runnable,
       {"--add-exports", "java.base/sun.nio.ch=ALL-UNNAMED", "--add-reads", "java.base=ALL-UNNAMED", "--add-modules",
        "java.instrument", "-cp", kRunnableJar.string(), "runnable.Main", "native"},
       "java.lang opened: no"},
      {"--module-path with Module Path set",
       kRuntimes[1],
       "--module-path /nonexistent",
       "Main Module=app",
       "Module Path=" + kModules.string(),
       {"-p", kModules.string(), "-m", "app", "native"},
       "hello native"},
  };
  for (const Case& c : cases) {
    StagedLauncher launcher;
    launcher.WriteIni(
        Ini(c.runtime, c.runtime_lines + "\nVirtual Machine Parameters=" + c.parameters, c.class_path_lines));
    const ProcessResult through_launcher = RunTool(launcher, {"native"});
    ExpectSameRun(through_launcher, RunJava(c.runtime.home, c.java, launcher.Folder()), c.name);
    EXPECT_NE(through_launcher.out.find(c.expected), std::string::npos) << c.name << "\n" << through_launcher.out;
  }
}

// sun.java.command as java sets it (class and arguments; the jar's path in jar mode), unless
// the configuration sets it itself.
TEST(CurrentJavaE2E, SunJavaCommandNamesTheProgramUnlessConfigured) {
  struct Case {
    const char* name;
    std::string parameters;
    std::string expected;
  };
  const Case cases[] = {
      {"set as java sets it", "", "sun.java.command=zevtest.JavaCommand a b\n"},
      {"configured", "-Dsun.java.command=MyTool", "sun.java.command=MyTool\n"},
  };
  for (const Case& c : cases) {
    StagedLauncher launcher;
    launcher.WriteIni(Ini(kRuntimes[0], "Main Class=zevtest.JavaCommand\nVirtual Machine Parameters=" + c.parameters,
                          "Class Path=" + std::string(ZEV_TEST_JAR)));
    const ProcessResult result = RunTool(launcher, {"a", "b"});
    EXPECT_EQ(result.out, c.expected) << c.name << "\n" << result.err;
  }
  StagedLauncher jar;
  fs::copy_file(kRunnableJar, jar.Folder() / "runnable.jar");
  jar.WriteIni(Ini(kRuntimes[0], "Main Jar=runnable.jar"));
  ProcessOptions options;
  const fs::path trace = jar.Root().Path() / "trace.txt";
  options.environment["ZEVLAUNCH_TRACE"] = trace.string();
  ASSERT_EQ(RunTool(jar, {"one", "two"}, options).exit_status, 0);
  EXPECT_NE(ReadFile(trace).find("jvm option \"-Dsun.java.command=" + (jar.Folder() / "runnable.jar").string() +
                                 " one two\""),
            std::string::npos)
      << ReadFile(trace);
}

// The JDK's own tools name a launcher-started program by its main class and arguments.
TEST(CurrentJavaE2E, JdkToolsNameARunningProgram) {
  InstanceApp app("instance.VoidForm", {.application_lines = ""});
  app.StartFirst();
  const std::string pid = std::to_string(app.First().Id());
  const ProcessResult jcmd = RunProcess({kJdk + "/bin/jcmd", pid, "VM.command_line"});
  EXPECT_NE(jcmd.out.find("java_command: instance.VoidForm first\n"), std::string::npos) << jcmd.out << jcmd.err;
  const ProcessResult jps = RunProcess({kJdk + "/bin/jps", "-l"});
  EXPECT_NE(jps.out.find(pid + " instance.VoidForm\n"), std::string::npos) << jps.out << jps.err;
  EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
}

}  // namespace
}  // namespace zev::test
