// The launcher as a real Windows service: registered with the service control manager of
// the test's Wine prefix, started and stopped through it, on the stand-in runtime. What the
// program did shows in the stand-in's record (named by an option: a service does not see
// the test's environment), what the launcher said in the events it wrote.
#include <gtest/gtest.h>

#include <chrono>

#include "standin/standin_runtime.h"
#include "support/process_win.h"
#include "support/runtime_folders.h"
#include "support/service_win.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

constexpr DWORD kAcceptsStop = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A staged launcher whose INI makes it a service on the stand-in runtime.
class ServiceApp {
 public:
  ServiceApp(const std::string& main_class, const std::string& application_lines,
             const std::string& vm_parameters = "") {
    StageStandinProgram(launcher_, launcher_.Root() / "runtime", "full", main_class,
                        "Virtual Machine Parameters=-Dzev.standin.record=" + RecordPath().string() + " " +
                            vm_parameters,
                        "Application Type=service\n" + application_lines);
  }
  const StagedLauncher& Launcher() const { return launcher_; }
  fs::path RecordPath() const { return launcher_.Root() / "record.txt"; }
  std::string Record() const { return ReadFile(RecordPath()); }
  // Waits up to 20 s for the record to hold `text`.
  bool RecordGets(const std::string& text) const {
    for (int i = 0; i < 1000 && Record().find(text) == std::string::npos; ++i) ::Sleep(20);
    return Record().find(text) != std::string::npos;
  }

 private:
  StagedLauncher launcher_{"tool"};
};

class ServiceE2E : public testing::Test {
 protected:
  static void SetUpTestSuite() { DeleteLeftoverServices(); }
  void SetUp() override {
    ASSERT_TRUE(ServiceEventsAvailable()) << "the events of services are read from the file that "
                                             "ZEV_WINE_SERVICES_LOG names: run the tests through scripts/test";
  }
};

// main sees its service RUNNING (reported before main, not before the VM and the main
// class), and a stop ends the program the configured way.
TEST_F(ServiceE2E, RunningIsReportedAsMainIsCalledAndAStopEndsTheProgramTheConfiguredWay) {
  struct Case {
    const char* main_class;
    std::string application_lines;
    std::vector<std::string> ending;  // record lines after the stop request, in order
  };
  const Case cases[] = {
      {"service/ArrayStop",
       "Service Stop Method=stop",
       {"stop (String[]) count=0 thread=Thread-", "main returns", "shutdown hook"}},
      {"service/PlainStop", "Service Stop Method=stop", {"stop () thread=Thread-", "main returns", "shutdown hook"}},
      {"service/NoStop", "", {"System.exit 0", "shutdown hook", "exit hook 0"}},
      // A method the class lacks asks through System.exit as well.
      {"service/PlainStop", "Service Stop Method=halt", {"System.exit 0", "shutdown hook", "exit hook 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.main_class) + " " + c.application_lines);
    const ServiceApp app(c.main_class, c.application_lines + "\nService Stop Timeout=15");
    // The service's name reaches main as its argument, so that main can read its state.
    const RegisteredService service(app.Launcher().Executable(), kServiceName);
    ASSERT_TRUE(service.Registered()) << service.RegistrationError();
    ASSERT_EQ(service.Start(), 0u);
    const SERVICE_STATUS_PROCESS running = service.WaitFor(SERVICE_RUNNING, 20000);
    ASSERT_EQ(running.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING)) << app.Record();
    EXPECT_EQ(running.dwControlsAccepted & kAcceptsStop, kAcceptsStop);
    // Running means the VM exists and the main class was found.
    const std::string at_running = app.Record();
    EXPECT_NE(at_running.find("JNI_CreateJavaVM returns 0"), std::string::npos) << at_running;
    EXPECT_NE(at_running.find("checkAndLoadMain"), std::string::npos) << at_running;
    ASSERT_TRUE(app.RecordGets("main service state 4")) << app.Record();
    EXPECT_EQ(service.PreshutdownTimeout(), std::optional<DWORD>(15000));

    ASSERT_EQ(service.Stop(), 0u);
    const SERVICE_STATUS_PROCESS stopped = service.WaitFor(SERVICE_STOPPED, 20000);
    ASSERT_EQ(stopped.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED)) << app.Record();
    EXPECT_EQ(stopped.dwWin32ExitCode, static_cast<DWORD>(NO_ERROR));
    const std::string record = app.Record();
    size_t at = record.find("main service");
    for (const std::string& line : c.ending) {
      at = record.find(line, at);
      ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << record;
    }
  }
}

TEST_F(ServiceE2E, AStopMethodThatNeverReturnsIsEndedAfterTheStopTimeout) {
  const ServiceApp app("service/StuckStop", "Service Stop Method=stop\nService Stop Timeout=2");
  const RegisteredService service(app.Launcher().Executable(), kServiceName);
  ASSERT_TRUE(service.Registered()) << service.RegistrationError();
  ASSERT_EQ(service.Start(), 0u);
  ASSERT_EQ(service.WaitFor(SERVICE_RUNNING, 20000).dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  const DWORD process_id = service.Status().dwProcessId;
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(service.Stop(), 0u);
  const SERVICE_STATUS_PROCESS pending = service.Status();
  EXPECT_EQ(pending.dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_GT(pending.dwWaitHint, 0u);
  // Progress while the program is waited for: the check point rises.
  ::Sleep(1300);
  EXPECT_GT(service.Status().dwCheckPoint, pending.dwCheckPoint);
  const SERVICE_STATUS_PROCESS stopped = service.WaitFor(SERVICE_STOPPED, 20000);
  const auto waited = std::chrono::steady_clock::now() - asked;
  ASSERT_EQ(stopped.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(stopped.dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT));
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  EXPECT_LT(waited, std::chrono::seconds(10));
  EXPECT_TRUE(RecordHas(app.Record(), "stop never returns")) << app.Record();
  // The event is written as the process is ended, right after STOPPED was reported.
  const std::string expected = "did not end within 2 seconds of the stop request";
  for (int i = 0; i < 250 && Joined(ServiceEventsOf(process_id)).find(expected) == std::string::npos; ++i) ::Sleep(20);
  EXPECT_NE(Joined(ServiceEventsOf(process_id)).find(expected), std::string::npos)
      << Joined(ServiceEventsOf(process_id));
}

// System.exit(3) never comes back to the launcher: the exit hook tells the manager.
TEST_F(ServiceE2E, SystemExitGivesStoppedWithTheProgramsCodeAsTheServiceSpecificCode) {
  const ServiceApp app("zevtest/Exit", "");
  const RegisteredService service(app.Launcher().Executable());
  ASSERT_TRUE(service.Registered()) << service.RegistrationError();
  ASSERT_EQ(service.Start(), 0u);
  const SERVICE_STATUS_PROCESS stopped = service.WaitFor(SERVICE_STOPPED, 20000);
  ASSERT_EQ(stopped.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED)) << app.Record();
  EXPECT_EQ(stopped.dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR));
  EXPECT_EQ(stopped.dwServiceSpecificExitCode, 3u);
  EXPECT_TRUE(RecordHas(app.Record(), "exit hook 3\n")) << app.Record();
}

// Creating the VM takes longer than Wine's manager waits for a start (10 s): the start
// reports its steps, and the service gets to RUNNING all the same.
TEST_F(ServiceE2E, AStartSlowerThanTheManagersTimeoutStillReachesRunning) {
  const ServiceApp app("service/NoStop", "", "-Dzev.standin.create.delay=11000");
  const RegisteredService service(app.Launcher().Executable(), kServiceName);
  ASSERT_TRUE(service.Registered()) << service.RegistrationError();
  ASSERT_EQ(service.Start(), 0u);
  const SERVICE_STATUS_PROCESS pending = service.Status();
  EXPECT_EQ(pending.dwCurrentState, static_cast<DWORD>(SERVICE_START_PENDING));
  EXPECT_GE(pending.dwCheckPoint, 1u);
  EXPECT_GE(pending.dwWaitHint, 11000u);
  const SERVICE_STATUS_PROCESS running = service.WaitFor(SERVICE_RUNNING, 30000);
  ASSERT_EQ(running.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING)) << app.Record();
  ASSERT_EQ(service.Stop(), 0u);
  EXPECT_EQ(service.WaitFor(SERVICE_STOPPED, 20000).dwWin32ExitCode, static_cast<DWORD>(NO_ERROR));
}

TEST_F(ServiceE2E, AStopBeforeTheVmExistsEndsTheStartAtOnce) {
  const ServiceApp app("service/NoStop", "", "-Dzev.standin.create.delay=8000");
  const RegisteredService service(app.Launcher().Executable(), kServiceName);
  ASSERT_TRUE(service.Registered()) << service.RegistrationError();
  ASSERT_EQ(service.Start(), 0u);
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, service.Status().dwProcessId);
  ASSERT_NE(process, nullptr);
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(service.Stop(), 0u);
  const SERVICE_STATUS_PROCESS stopped = service.WaitFor(SERVICE_STOPPED, 20000);
  ASSERT_EQ(stopped.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_EQ(stopped.dwWin32ExitCode, static_cast<DWORD>(NO_ERROR));
  // The process is gone long before the VM would have been made.
  EXPECT_EQ(::WaitForSingleObject(process, 4000), static_cast<DWORD>(WAIT_OBJECT_0));
  ::CloseHandle(process);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  EXPECT_EQ(app.Record().find("main service"), std::string::npos) << app.Record();
}

// Nobody could answer a box or a dialog: the service ends as if each had been confirmed or
// cancelled, and what it would have shown is in the event log.
TEST_F(ServiceE2E, FailuresEndTheServiceWithoutAWindowAndTheirMessageGoesToTheEventLog) {
  const TempDir pair_runtime;
  StageRuntime(pair_runtime.Path(), {.variants = {"server"}});
  fs::copy_file(sizeof(void*) == 8 ? ZEV_TEST_X86_IMAGE : ZEV_TEST_X64_IMAGE,
                JvmLibraryOf(pair_runtime.Path(), "server"), fs::copy_options::overwrite_existing);
  const std::string pair_bits = sizeof(void*) == 8 ? "32" : "64";
  struct Case {
    const char* name;
    std::string ini;  // besides "Application Type=service"
    uint32_t code;
    std::string event;
  };
  const Case cases[] = {
      {"no runtime", "[Java Runtime Environment]\nMain Class=app.Main\nMinimum Version=99\nJRE Path=C:\\nowhere\\\n",
       0xFFFFFFFF, "The Java Runtime Environment (JRE) was not found."},
      {"missing main class", "", 1, "Error: Could not find or load main class zevtest.Missing"},
      {"runtime only for the pair",
       "[Java Runtime Environment]\nMain Class=app.Main\nJRE Path=" + pair_runtime.Path().string() + "\\\n", 0xFFFFFFFF,
       "register the " + pair_bits + "-bit launcher itself as the service"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceApp app("zevtest/Missing", "");
    if (!c.ini.empty()) {
      app.Launcher().WriteIni(c.ini + "[Application]\nApplication Type=service\nPair Product=" +
                              (app.Launcher().Folder() / "tool32.exe").string() + "\n");
    }
    const RegisteredService service(app.Launcher().Executable());
    ASSERT_TRUE(service.Registered()) << service.RegistrationError();
    ASSERT_EQ(service.Start(), 0u);
    DWORD process_id = 0;
    std::vector<HWND> windows;
    SERVICE_STATUS_PROCESS status{};
    for (int i = 0; i < 1000; ++i) {
      status = service.Status();
      if (status.dwProcessId != 0) process_id = status.dwProcessId;
      if (status.dwCurrentState == SERVICE_STOPPED) break;
      if (process_id != 0 && windows.empty()) windows = ServiceDesktopWindowsOf(process_id);
      ::Sleep(20);
    }
    EXPECT_TRUE(windows.empty()) << windows.size() << " windows";
    ASSERT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED)) << "a window waits for an answer?";
    EXPECT_EQ(status.dwWin32ExitCode, static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR));
    EXPECT_EQ(status.dwServiceSpecificExitCode, c.code);
    const std::string events = Joined(ServiceEventsOf(process_id));
    EXPECT_NE(events.find(c.event), std::string::npos) << events;
  }
}

// Started by a person or a script, the service's launcher is an ordinary one.
TEST_F(ServiceE2E, StartedOutsideTheManagerTheSameIniRunsAsAnOrdinaryStart) {
  const ServiceApp app("zevtest/Exit", "Service Stop Method=stop");
  const auto code = RunToExit(app.Launcher().Executable(), L"7", {}, 30000);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 7u);
  EXPECT_TRUE(RecordHas(app.Record(), "main zevtest/Exit count=1")) << app.Record();
}

}  // namespace
}  // namespace zev::test
