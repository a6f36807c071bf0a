// The inspector against the installed JDK: what it says the launcher would pass to the VM is
// what the launcher then passes, its java command starts the same program, misspellings are
// flagged, and it writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "jvm_launch.h"
#include "support/inspector.h"

namespace zev::test {
namespace {

ProcessResult Inspect(const std::vector<std::string>& words, ProcessOptions options = {}) {
  std::vector<std::string> argv{InspectorBinary().string()};
  argv.insert(argv.end(), words.begin(), words.end());
  options.environment["LC_ALL"] = "en_US.UTF-8";
  return RunProcess(argv, options);
}

// The lines of the Report program that name what the VM was given; the launcher's own exit
// and abort hooks are options too, which the java command has no need of.
std::vector<std::string> VmInputs(const std::string& report) {
  std::vector<std::string> inputs;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("input=", 0) == 0 && line != "input=exit" && line != "input=abort") inputs.push_back(line.substr(6));
  }
  return inputs;
}

std::string LineStarting(const std::string& text, const std::string& start) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) == 0) return line.substr(start.size());
  }
  return "(no " + start + ")";
}

TEST(InspectE2E, WhatItPrintsIsWhatTheLauncherPassesToTheVm) {
  struct Case {
    const char* name = "";
    std::string runtime_lines{};
    bool remembered = false;  // JRE Path from the per-user file
  };
  const Case cases[] = {
      {.name = "patterns and percentages",
       .runtime_lines = "Virtual Machine Parameters=-Xmx25:64:512P -Dapp.home=\"%HOME%/a b\" -Xss2m"},
      {.name = "library path", .runtime_lines = "Library Path=native;%HOME%"},
      {.name = "remembered runtime", .remembered = true},
  };
  for (const Case& c : cases) {
    StagedLauncher launcher("tool");
    fs::create_directories(launcher.Folder() / "lib");
    fs::copy_file(ZEV_TEST_JAR, launcher.Folder() / "lib" / "tests.jar");
    const std::string jre_path = c.remembered ? "" : "JRE Path=" + kJdk + "/\n";
    launcher.WriteIni(
        "[Java Runtime Environment]\nMain Class=zevtest.Report\n" + jre_path + c.runtime_lines +
        "\n[Product Information]\nProduct Name=Probe\nProduct Code=P1\n[Class Path]\nClass Path=lib/*.jar\n");
    if (c.remembered) {
      WriteFile(launcher.Root() / "config" / "Probe" / "P1" / "tool.ini",
                "[Java Runtime Environment]\nJRE Path=" + kJdk + "/\n");
    }
    ProcessOptions options;
    options.environment["XDG_CONFIG_HOME"] = (launcher.Root() / "config").string();
    const ProcessResult inspected = Inspect({"--json", launcher.Executable().string(), "first"}, options);
    ASSERT_EQ(inspected.exit_status, 0) << c.name << inspected.err << inspected.out;
    const ProcessResult launched = RunLauncher(launcher, {"first"});
    ASSERT_EQ(launched.exit_status, 0) << c.name << launched.err;
    std::vector<std::string> without_class_path;
    for (const std::string& option : JsonStrings(inspected.out, "jvm_options")) {
      if (option.rfind("-Djava.class.path=", 0) == 0) {
        EXPECT_EQ(option, "-Djava.class.path=" + LineStarting(launched.out, "java.class.path=")) << c.name;
      } else if (option.rfind("-Dsun.java.command=", 0) == 0) {
        // The VM keeps sun.java.command out of its input arguments.
        EXPECT_EQ(option, "-Dsun.java.command=zevtest.Report first") << c.name;
      } else {
        without_class_path.push_back(option);
      }
    }
    EXPECT_EQ(without_class_path, VmInputs(launched.out)) << c.name;
    EXPECT_EQ(JsonString(inspected.out, "jvm_library"), LineStarting(launched.out, "ZEV_JVM_PATH=")) << c.name;
  }
}

// Run as printed (cd, the variables, the command) by a shell, the java command starts the
// same program with the same arguments, class path, options and environment.
TEST(InspectE2E, TheJavaCommandStartsTheSameProgram) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Report",
                            "Virtual Machine Parameters=-Xmx64m -Dquoted=\"a 'b' c\"\nSystem Path=/opt/tools",
                            "Override WorkingDir=Yes\nCmd=\"two words\" third"));
  const ProcessResult inspected = Inspect({launcher.Executable().string(), "it's"});
  ASSERT_EQ(inspected.exit_status, 0) << inspected.err;
  const size_t heading = inspected.out.find("== the same start with java\n");
  ASSERT_NE(heading, std::string::npos) << inspected.out;
  const size_t start = heading + std::string("== the same start with java\n").size();
  const std::string command = inspected.out.substr(start, inspected.out.find("\n\n", start) - start);
  // A value inherited from elsewhere is replaced by the launcher's folder.
  ProcessOptions inherited;
  inherited.environment["ZEV_APP_DIR"] = "/elsewhere";
  const ProcessResult by_java = RunProcess({"/bin/sh", "-c", command}, inherited);
  const ProcessResult by_launcher = RunLauncher(launcher, {"it's"}, inherited);
  EXPECT_EQ(LineStarting(by_launcher.out, "ZEV_APP_DIR="), launcher.Folder().string());
  ASSERT_EQ(by_java.exit_status, 0) << command << "\n" << by_java.err;
  ASSERT_EQ(by_launcher.exit_status, 0) << by_launcher.err;
  EXPECT_EQ(VmInputs(by_java.out), VmInputs(by_launcher.out)) << command;
  for (const char* line :
       {"java.class.path=", "java.library.path=", "ZEV_APP_DIR=", "ZEV_JVM_HOME=", "ZEV_JVM_PATH=", "PATH="}) {
    EXPECT_EQ(LineStarting(by_java.out, line), LineStarting(by_launcher.out, line)) << line;
  }
}

// The java command's forms where the INI uses them: -jar for a runnable jar, -p and -m for a
// module, module options as the launcher joined them. Run as printed, each starts the same
// program with the same output as the launcher.
TEST(InspectE2E, TheJavaCommandOfJarsAndModulesStartsTheSameProgram) {
  struct Case {
    const char* name;
    std::string runtime_lines;
    std::string class_path_lines;
    std::string command_part;  // what the printed command holds
  };
  const Case cases[] = {
      {"runnable jar", "Main Jar=runnable.jar", "", "-jar "},
      {"module", "Main Module=app\nVirtual Machine Parameters=--add-opens java.base/java.lang=ALL-UNNAMED",
       "Module Path=mods", " -p "},
      {"module and class", "Main Module=app/app.Main",
       "Module Path=mods/*.jar\nClass Path=" + std::string(ZEV_TEST_JAR), " -m app/app.Main x"},
      {"class with a jar", "Main Jar=runnable.jar\nMain Class=runnable.Main", "", " runnable.Main x"},
  };
  for (const Case& c : cases) {
    StagedLauncher launcher("tool");
    fs::copy_file(ZEV_TEST_RUNNABLE_JAR, launcher.Folder() / "runnable.jar");
    fs::copy(ZEV_TEST_MODULES_DIR, launcher.Folder() / "mods");
    launcher.WriteIni("[Java Runtime Environment]\nJRE Path=" + kJdk + "/\n" + c.runtime_lines + "\n[Class Path]\n" +
                      c.class_path_lines + "\n[Application]\nOverride WorkingDir=Yes\n");
    const ProcessResult inspected = Inspect({launcher.Executable().string(), "x", "y"});
    ASSERT_EQ(inspected.exit_status, 0) << c.name << inspected.err << inspected.out;
    const size_t heading = inspected.out.find("== the same start with java\n");
    ASSERT_NE(heading, std::string::npos) << inspected.out;
    const size_t start = heading + std::string("== the same start with java\n").size();
    const std::string command = inspected.out.substr(start, inspected.out.find("\n\n", start) - start);
    EXPECT_NE(command.find(c.command_part), std::string::npos) << c.name << "\n" << command;
    const ProcessResult by_java = RunProcess({"/bin/sh", "-c", command});
    const ProcessResult by_launcher = RunLauncher(launcher, {"x", "y"});
    EXPECT_EQ(by_java.exit_status, by_launcher.exit_status) << c.name << "\n" << command;
    EXPECT_EQ(by_java.out, by_launcher.out) << c.name << "\n" << command;
    EXPECT_EQ(by_java.err, by_launcher.err) << c.name << "\n" << command;
    EXPECT_NE(by_launcher.out, "") << c.name;
  }
}

// Read from the class files and the jar, as the launcher will choose: the main method (Java
// 25's forms only on a runtime of 25), and the manifest's attributes the runtime applies.
TEST(InspectE2E, TheMainMethodAndTheManifestFromTheProgramsFiles) {
  const std::string temurin25 = "/usr/lib/jvm/temurin-25-jdk-amd64";
  if (!fs::exists(temurin25 + "/release")) GTEST_SKIP() << "Temurin 25 is not installed";
  struct Case {
    std::string runtime;
    std::string runtime_lines;
    std::string main_method;
    std::vector<std::string> manifest{};
  };
  const std::vector<std::string> manifest = {"Main-Class: runnable.Main", "Launcher-Agent-Class: runnable.Agent",
                                             "Add-Opens: java.base/java.lang", "Enable-Native-Access: ALL-UNNAMED"};
  const std::string none =
      "none declared by the class or its superclasses (the runtime then reports that it has no main method it "
      "can call, unless an interface of it gives a default main, which the inspector does not read)";
  const Case cases[] = {
      {temurin25, "Main Class=modern.Inherited", "instance main(String[]) of modern.Base"},
      {temurin25, "Main Class=modern.PrivateStatic", "instance main() of modern.PrivateStatic"},
      {temurin25, "Main Class=modern.Preferred", "instance main(String[]) of modern.Preferred"},
      {temurin25, "Main Class=modern.StaticNoArguments", "static main() of modern.StaticNoArguments"},
      {kJdk, "Main Class=modern.InstanceNoArguments", none},
      {kJdk, "Main Class=modern.PrivateStatic", none},
      {kJdk, "Main Class=zevtest.Arguments", "static main(String[]) of zevtest.Arguments"},
      {kJdk, "Main Jar=runnable.jar", "static main(String[]) of runnable.Main", manifest},
      {kJdk, "Main Jar=runnable.jar\nMain Class=runnable.Main", "static main(String[]) of runnable.Main", manifest},
      {kJdk, "Main Module=app/app.Main", "static main(String[]) of app.Main"},
      {kJdk, "Main Module=app", ""},  // the descriptor's class is the runtime's to find
  };
  for (const Case& c : cases) {
    StagedLauncher launcher("tool");
    fs::copy_file(ZEV_TEST_RUNNABLE_JAR, launcher.Folder() / "runnable.jar");
    fs::copy(ZEV_TEST_MODULES_DIR, launcher.Folder() / "mods");
    launcher.WriteIni("[Java Runtime Environment]\nJRE Path=" + c.runtime + "/\n" + c.runtime_lines +
                      "\n[Class Path]\nModule Path=mods\nClass Path=" + std::string(ZEV_TEST_JAR) + "\n");
    const ProcessResult json = Inspect({"--json", launcher.Executable().string()});
    EXPECT_EQ(JsonString(json.out, "main_method"), c.main_method) << c.runtime_lines << "\n" << json.out;
    EXPECT_EQ(JsonStrings(json.out, "manifest"), c.manifest) << c.runtime_lines;
  }
}

TEST(InspectE2E, MisspeltKeysAndValuesAreFlaggedWithSuggestionsAndACleanFileIsNot) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Hello", "Prefered versions=17\nJVM Source=only_jdk",
                            "Single Instance=Yes\nfailure check=true\nPair Product=tool") +
                    "[Display]\nPrefer Native Splash Screen=Yes\n[Aplication]\nCmd=x\n");
  const ProcessResult flagged = Inspect({"--json", launcher.Executable().string()});
  const std::string& json = flagged.out;
  for (const std::string& expected : std::vector<std::string>{
           "\"key\": \"Prefered versions\",",
           "\"suggestion\": \"Preferred versions\"",
           "\"key\": \"Prefer Native Splash Screen\",",
           "\"suggestion\": \"Preffer Native Splash Screen\"",
           "\"section\": \"Aplication\",",
           "\"suggestion\": \"[Application]\"",
           "\"key\": \"Single Instance\",",
           "only \\\"yes\\\", written exactly so, counts",
           "\"key\": \"JVM Source\",",
           "no runtime is searched",
           "\"key\": \"Failure Check\",",
           "only \\\"Yes\\\" (in any case) turns it on",
           "\"key\": \"Pair Product\",",
           "names this launcher itself",
       }) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
  }
  // Misspellings are warnings: the start itself goes ahead (JRE Path names the runtime).
  EXPECT_EQ(flagged.exit_status, 0);

  StagedLauncher clean("tool");
  // A single-instance main class with secondaryMain, so that no advice is due either.
  clean.WriteIni(JavaIni("instance.IntForm", "Preferred versions=17\nJVM Source=only_JDK", "Single Instance=yes"));
  const ProcessResult quiet = Inspect({"--json", clean.Executable().string()});
  EXPECT_EQ(quiet.exit_status, 0) << quiet.out;
  EXPECT_NE(quiet.out.find("\"problems\": [],"), std::string::npos) << quiet.out;
}

// Each of 100,000 unknown keys is named once and each of their repetitions (in another case)
// as such; the check grows with the file, not with its square (the repetitions were once
// searched for among every earlier key: 30 s for 100,000 keys, more than this harness waits
// for twice as many lines).
TEST(InspectE2E, AFileOfAHundredThousandKeysIsCheckedKeyByKey) {
  constexpr int kKeys = 100000;
  StagedLauncher launcher("tool");
  std::string keys;
  for (int i = 0; i < kKeys; ++i) keys += "Unknown" + std::to_string(i) + "=v\n";
  for (int i = 0; i < kKeys; ++i) keys += "UNKNOWN" + std::to_string(i) + "=again\n";
  launcher.WriteIni(JavaIni("zevtest.Hello", keys));
  const ProcessResult result = Inspect({launcher.Executable().string()});
  ASSERT_FALSE(result.timed_out);
  size_t unknown = 0, repeated = 0;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    unknown += line.rfind("  unknown key: [Java Runtime Environment] Unknown", 0) == 0;
    repeated += line.rfind("  repeated: [Java Runtime Environment] UNKNOWN", 0) == 0;
  }
  EXPECT_EQ(unknown, size_t{kKeys});
  EXPECT_EQ(repeated, size_t{kKeys});
}

// An INI file the launcher does not read (it reads as empty, and the start ends for want of
// a main class) is named as such, with why, in the report and in the trace.
TEST(InspectE2E, AnIniFileTheLauncherDoesNotReadIsNamedWithWhy) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& ini)> make;
    std::string why;
  };
  const Case cases[] = {
      {.what = "a folder", .make = [](const fs::path& ini) { fs::create_directory(ini); }, .why = "is a folder"},
      {.what = "a FIFO",
       .make = [](const fs::path& ini) { ::mkfifo(ini.c_str(), 0600); },
       .why = "is not a regular file"},
      {.what = "over 64 MiB",
       .make =
           [](const fs::path& ini) {
             WriteFile(ini, JavaIni("zevtest.Hello"));
             fs::resize_file(ini, (64u << 20) + 1);  // sparse: no disk space taken
           },
       .why = "is larger than the 64 MiB"},
  };
  for (const Case& c : cases) {
    StagedLauncher launcher("tool");
    c.make(launcher.Ini());
    const ProcessResult report = Inspect({launcher.Executable().string()});
    EXPECT_FALSE(report.timed_out) << c.what;
    EXPECT_NE(report.out.find("  file not read: " + launcher.Ini().string() + " " + c.why), std::string::npos)
        << c.what << "\n"
        << report.out;
    const ProcessResult json = Inspect({"--json", launcher.Executable().string()});
    EXPECT_EQ(json.out.find("\"problems\": [],"), std::string::npos) << c.what;
    ProcessOptions traced;
    const fs::path trace = launcher.Root() / "trace.txt";
    traced.environment["ZEVLAUNCH_TRACE"] = trace.string();
    const ProcessResult start = RunLauncher(launcher, {}, traced);
    EXPECT_NE(start.err.find("Main class was not specified"), std::string::npos) << c.what << start.err;
    EXPECT_NE(ReadFile(trace).find("] ini file not read: it " + c.why), std::string::npos) << c.what << ReadFile(trace);
  }
}

// The splash library's entries are only for the runtime to tell: listed as not checked when
// the runtime's library would show the image, not when the runtime has none.
TEST(InspectE2E, TheSplashLibraryIsLeftUncheckedOnlyWhereItWouldShow) {
  TempDir runtime;
  for (const char* name : {"lib/libjava.so", "lib/server/libjvm.so"}) {
    fs::create_directories((runtime / name).parent_path());
    fs::create_symlink(fs::path(kJdk) / name, runtime / name);
  }
  const std::string unchecked = "whether the runtime's splash library has every entry it needs";
  struct Case {
    std::string home;
    std::string splash;
    bool unchecked = false;
  };
  const Case cases[] = {
      {.home = kJdk, .splash = "the runtime's splash library ", .unchecked = true},
      {.home = runtime.Path().string(), .splash = "none (the runtime has no splash library)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home);
    StagedLauncher launcher("tool");
    WriteFile(launcher.Folder() / "splash.png", "not read by the inspector");
    launcher.WriteIni("[Java Runtime Environment]\nMain Class=zevtest.Hello\nJRE Path=" + c.home +
                      "/\n[Class Path]\nClass Path=" + std::string(ZEV_TEST_JAR) +
                      "\n[Display]\nSplash Screen=" + (launcher.Folder() / "splash.png").string() + "\n");
    const ProcessResult result = Inspect({"--json", launcher.Executable().string()});
    EXPECT_EQ(JsonString(result.out, "splash").rfind(c.splash, 0), 0u) << result.out;
    const std::vector<std::string> not_checked = JsonStrings(result.out, "not_checked");
    EXPECT_EQ(std::find(not_checked.begin(), not_checked.end(), unchecked) != not_checked.end(), c.unchecked)
        << result.out;
  }
}

TEST(InspectE2E, VerdictsAndExitCodes) {
  struct Case {
    const char* name = "";
    std::string ini;
    std::string outcome;
    int exit_status = 0;
  };
  const Case cases[] = {
      {.name = "launch", .ini = JavaIni("zevtest.Hello"), .outcome = "launch"},
      {.name = "no main class", .ini = "[Java Runtime Environment]\n", .outcome = "failure", .exit_status = 1},
      {.name = "no runtime",
       .ini = "[Java Runtime Environment]\nMain Class=a.B\nMinimum Version=99\n",
       .outcome = "dialog",
       .exit_status = 1},
      // The launcher reports the missing class path and starts the VM all the same.
      {.name = "no class path",
       .ini = "[Java Runtime Environment]\nMain Class=a.B\nJRE Path=" + kJdk + "/\n",
       .outcome = "launch"},
  };
  for (const Case& c : cases) {
    StagedLauncher launcher("tool");
    launcher.WriteIni(c.ini);
    const ProcessResult result = Inspect({"--json", launcher.Executable().string()});
    EXPECT_EQ(result.exit_status, c.exit_status) << c.name << "\n" << result.out;
    EXPECT_EQ(JsonString(result.out, "outcome"), c.outcome) << c.name;
  }
  TempDir folder;
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {}, {"--jsn", LauncherBinary().string()}, {(folder / "missing").string()}, {folder.Path().string()}}) {
    const ProcessResult result = Inspect(wrong);
    EXPECT_EQ(result.exit_status, 2) << testing::PrintToString(wrong);
    EXPECT_NE(result.err.find("usage: zevlaunch-inspect"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// The Linux launcher is a command-line program: the inspector says so, and that without
// windows the missing runtime is told on standard error.
TEST(InspectE2E, ItSaysWhichLauncherItLooksAt) {
  StagedLauncher launcher("tool");
  launcher.WriteIni("[Java Runtime Environment]\nMain Class=a.B\nMinimum Version=99\n");
  const ProcessResult json = Inspect({"--json", launcher.Executable().string()});
  EXPECT_EQ(JsonString(json.out, "launcher_kind"), "linux") << json.out;
  EXPECT_NE(json.out.find("\"dialogs_shown\": false"), std::string::npos) << json.out;
  const ProcessResult text = Inspect({launcher.Executable().string()});
  EXPECT_NE(text.out.find("\nkind: the Linux launcher: messages on standard error, no dialogs\n"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("write the dialog's message and the download page to standard error"), std::string::npos)
      << text.out;
}

// The dialog's report names the page its link would open; a Download URL the launcher would
// ignore is a problem, also when a runtime is found and the dialog is not reached.
TEST(InspectE2E, TheDialogsLinkIsNamedAndAnIgnoredDownloadUrlIsAProblem) {
  const std::string kDefault = "https://adoptium.net/temurin/releases/";
  const std::string kNoRuntime = "[Java Runtime Environment]\nMain Class=a.B\nMinimum Version=99\n";
  struct Case {
    std::string ini;
    std::string download_url;  // empty: no dialog
    bool problem = false;
  };
  const Case cases[] = {
      {.ini = kNoRuntime, .download_url = kDefault},
      {.ini = kNoRuntime + "Download URL=https://example.com/java\n", .download_url = "https://example.com/java"},
      {.ini = kNoRuntime + "Download URL=javascript:alert(1)\n", .download_url = kDefault, .problem = true},
      {.ini = JavaIni("zevtest.Hello", "Download URL=file:///etc/passwd"), .problem = true},
      {.ini = JavaIni("zevtest.Hello", "Download URL=https://example.com/java")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    StagedLauncher launcher("tool");
    launcher.WriteIni(c.ini);
    const ProcessResult json = Inspect({"--json", launcher.Executable().string()});
    EXPECT_EQ(JsonString(json.out, "download_url"), c.download_url) << json.out;
    EXPECT_EQ(json.out.find("is not an http:// or https:// address: it is ignored") != std::string::npos, c.problem)
        << json.out;
    const ProcessResult text = Inspect({launcher.Executable().string()});
    EXPECT_EQ(LineStarting(text.out, "  its link would open: "),
              c.download_url.empty() ? "(no   its link would open: )" : c.download_url);
  }
}

// A first instance runs: a later start would hand its arguments over, which goes ahead.
TEST(InspectE2E, ARunningFirstInstanceIsFoundWithoutTouchingIt) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("instance.VoidForm", "", "Single Instance=yes"));
  ProcessOptions options;
  options.environment["ZEV_INSTANCE_RECORD"] = (launcher.Root() / "record.txt").string();
  options.environment["ZEV_INSTANCE_STOP"] = (launcher.Root() / "stop").string();
  const ProcessResult before = Inspect({"--json", launcher.Executable().string()});
  EXPECT_EQ(JsonString(before.out, "outcome"), "launch");
  auto first = std::async(std::launch::async, [&] { return RunLauncher(launcher, {"first"}, options); });
  for (int i = 0; i < 300 && ReadFile(launcher.Root() / "record.txt").find("main [first]") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const ProcessResult during = Inspect({"--json", launcher.Executable().string()});
  EXPECT_EQ(during.exit_status, 0);
  EXPECT_EQ(JsonString(during.out, "outcome"), "forward") << during.out;
  WriteFile(launcher.Root() / "stop", "0");
  EXPECT_EQ(first.get().exit_status, 0) << "the first instance still owns its objects";
}

// The inspector reads; it creates no file, no folder and no trace, even where the launcher
// would write one.
TEST(InspectE2E, ItWritesNothing) {
  StagedLauncher launcher("tool");
  launcher.WriteIni(JavaIni("zevtest.Hello", "", "Output File=logs/out.log\nError File=logs/err.log"));
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(launcher.Root().Path()))
      names.push_back(entry.path().string());
    return names;
  };
  const std::vector<std::string> before = listing();
  ProcessOptions options;
  options.environment["ZEVLAUNCH_TRACE"] = (launcher.Root() / "trace.txt").string();
  options.environment["XDG_CONFIG_HOME"] = (launcher.Root() / "config").string();
  EXPECT_EQ(Inspect({launcher.Executable().string()}, options).exit_status, 0);
  EXPECT_EQ(listing(), before);
}

}  // namespace
}  // namespace zev::test
