// The option list and the environment as the launcher prepares them for the VM, observed
// in this process: a staged launcher folder with its INI file, discovered against the
// installed JDK, its environment changed for real and seen by a child process. (The
// example's library and search paths on both targets: e2e/options_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>

#include "support/launch.h"
#include "support/prepared_start.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

using Narrow = std::vector<std::string>;
using Texts = std::vector<std::u16string>;

// What "P" is a percentage of: the machine's memory, or the limit of the process's group
// (or job) below it.
uint64_t UsablePhysical(const os::MemoryStatus& memory) {
  return memory.process_limit != 0 ? std::min(memory.total_physical, memory.process_limit) : memory.total_physical;
}

// The steps of a start up to the VM: configuration, discovery, environment and options,
// with the installed JDK as the stored runtime.
TEST(OptionsE2E, StagedLauncherAgainstTheInstalledJdk) {
  const PreparationEnvironment environment(u"/usr/bin:/bin");
  StagedLauncher launcher("run");
  const fs::path& app = launcher.Folder();
  for (const char* file : {"lib/b.jar", "lib/a.jar", "natives/x.so"}) WriteFile(app / file, "x");
  fs::create_directories(app / "classes");
  ScopedEnvironmentVariable extra(u"ZEV_TEST_EXTRA", u"last");
  launcher.WriteIni("[Java Runtime Environment]\nMain Class=app.Main\nJRE Path=" ZEV_TEST_JAVA_HOME
                    "\n"
                    "Library Path=" +
                    (app / "natives").string() +
                    "\nSystem Path=/opt/zev-tools\n"
                    "Virtual Machine Parameters=-Xmx25P \"-Dapp.home=%ZEV_JVM_HOME%\" -Xss2m -Dlist=a;b\n"
                    "[Class Path]\nClass Path=lib/*.jar;classes;%ZEV_JVM_HOME%/lib/jrt-fs.jar;missing.jar\n"
                    "[Application]\nOutput File=%ZEV_JVM_HOME%/out.log\nOutput Append=yes\n"
                    "Cmd=--mode \"fast start\" %ZEV_TEST_EXTRA%\n");
  const std::string jdk = ZEV_TEST_JAVA_HOME;

  const PreparedStart start = PrepareStart(launcher, {}, PathText(app) + u"/", {u"-first"});
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(start.runtime.jvm_library_path, U16(jdk + "/lib/server/libjvm.so"));
  const JavaLaunch& launch = start.launch;
  const std::string folder = app.string();
  EXPECT_EQ(launch.options.Entries(),
            (Narrow{"-Djava.library.path=" + folder + "/natives:" + folder + "/:.:/usr/bin:/bin:" + jdk + "/lib",
                    "-Djava.class.path=" + folder + "/lib/a.jar:" + folder + "/lib/b.jar:" + folder +
                        "/classes:" + jdk + "/lib/jrt-fs.jar",
                    "-Xmx" + std::to_string(UsablePhysical(start.memory) / 1024 / 4) + "K", "-Dapp.home=" + jdk,
                    "-Xss2m", "-Dlist=a;b"}));
  EXPECT_EQ(launch.java_thread_stack_size, 2u << 20);
  EXPECT_EQ(launch.output.output_file, U16(jdk + "/out.log"));
  EXPECT_TRUE(launch.output.output_append);
  EXPECT_EQ(start.arguments, (Texts{u"-first", u"--mode", u"fast start", u"last"}));

  // A program the Java program starts sees the runtime's variables and the new search path.
  const LaunchResult child =
      Launch("/bin/sh", {.arguments = {"-c", "printf '%s|%s|%s' \"$ZEV_JVM_HOME\" \"$ZEV_JVM_PATH\" \"$PATH\""}});
  EXPECT_EQ(child.out, jdk + "|" + jdk + "/lib/server/libjvm.so|/opt/zev-tools:/usr/bin:/bin:" + jdk + "/bin");
}

}  // namespace
}  // namespace zev::test
