// What the inspector says of a service: how its manager would stop it, and, on Windows,
// what a service there lacks without a working folder of its own and output files. On Linux
// with the installed JDK, on Windows with the stand-in runtime.
#include <gtest/gtest.h>

#include "support/inspector.h"
#include "support/java_launcher.h"

namespace zev::test {
namespace {

constexpr bool kWindows =
#ifdef _WIN32
    true;
#else
    false;
#endif

TEST(ServiceInspectE2E, AServiceNamesItsStopRequestAndOnWindowsWhatItLacks) {
  struct Case {
    const char* name;
    std::string main_class;
    std::string application_lines;
    std::string stop_form;     // what the class file says; the stand-in's classes have none
    std::string stop_request;  // a part of it
    bool lacks = false;        // Windows: the working folder and both output files are flagged
  };
  const Case cases[] = {
      {.name = "bare",
       .main_class = "zevtest.Hello",
       .application_lines = "Application Type=service",
       .stop_request = "a stop request calls System.exit(0), which runs the shutdown hooks; the program then has 20 s",
       .lacks = true},
      {.name = "a stop method the class lacks, timeout and files",
       .main_class = "zevtest.Hello",
       .application_lines = "Application Type=service\nService Stop Method=halt\nService Stop Timeout=45\n"
                            "Override WorkingDir=Yes\nOutput File=out.log\nError File=err.log",
       .stop_form = kWindows ? "" : "none",
       .stop_request = kWindows ? "calls zevtest.Hello.halt(String[]) or halt() when the main class has it, else "
                                  "System.exit(0); the program then has 45 s"
                                : "calls System.exit(0), which runs the shutdown hooks (zevtest.Hello has no static "
                                  "halt in its class file); the program then has 45 s"},
      {.name = "a stop method the class has",
       .main_class = "zevtest.Stoppable",
       .application_lines = "Application Type=service\nService Stop Method=stop",
       .stop_form = kWindows ? "" : "(String[])",
       .stop_request = kWindows ? "calls zevtest.Stoppable.stop(String[]) or stop() when"
                                : "calls zevtest.Stoppable.stop(String[]) (found in its class file)",
       .lacks = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JavaLauncher java({.main_class = c.main_class, .application_lines = c.application_lines});
    const InspectorResult result = InspectStaged(java.Launcher());
    EXPECT_EQ(result.exit_code, 0u) << result.out << result.err;
    EXPECT_EQ(JsonString(result.out, "stop_form"), c.stop_form) << result.out;
    EXPECT_NE(JsonString(result.out, "stop_request").find(c.stop_request), std::string::npos) << result.out;
    EXPECT_EQ(
        result.out.find("returning void: a stop request under the service control manager calls System.exit(0)") !=
            std::string::npos,
        c.stop_form == "none")
        << result.out;
    for (const char* lack :
         {"a service starts in the system folder", "without an output file", "without an error file"}) {
      EXPECT_EQ(result.out.find(lack) != std::string::npos, kWindows && c.lacks) << lack << "\n" << result.out;
    }
  }
}

TEST(ServiceInspectE2E, AnOrdinaryApplicationHasNoServiceSection) {
  const JavaLauncher java({.main_class = "zevtest.Hello", .application_lines = "Service Stop Method=halt"});
  const InspectorResult result = InspectStaged(java.Launcher());
  EXPECT_NE(result.out.find("\"service\": null"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("a service has no console"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace zev::test
