#include "app/launcher_app.h"

#include "app/hand_over.h"
#include "app/remembered_runtime.h"
#include "config/settings_readers.h"
#include "jvm/secondary_main.h"
#include "jvm/startup_reports.h"
#include "jvm/vm_hooks.h"
#include "options/library_path.h"
#include "os/error.h"
#include "os/file_system.h"
#include "os/locale.h"
#include "os/module.h"
#include "os/process_arguments.h"
#include "os/text.h"
#include "os/trace.h"
#include "service/service_host.h"
#include "sharing/class_data_sharing.h"
#include "text/error_box.h"
#include "util/tokenizer.h"

namespace zev {

namespace {

// How long the paired launcher this one started has to become the first instance of its
// own before later starts that waited here are told to start it too.
constexpr auto kPairedHeadStart = std::chrono::seconds(2);

// Shows a failure, once; a step that succeeded gives nothing to show.
void Report(const std::optional<Failure>& failure) {
  if (failure) ShowFailure(*failure);
}

// The server of forwarded requests: secondaryMain of the main class in the created VM. It
// holds copies only, since a worker may outlive the LauncherApp.
SecondaryMainServer SecondaryMainServerFor(JavaVM* vm, std::u16string main_class) {
  return [vm, main_class = std::move(main_class)](std::vector<std::u16string> arguments,
                                                  const std::function<void(int32_t)>& answer) {
    CallSecondaryMain(vm, SecondaryCall{main_class, std::move(arguments)}, answer);
  };
}

// What the Java main thread is given: the assembled options and the settings it acts on.
JavaStart JavaStartOf(JavaLaunch& launch, const LauncherSettings& settings,
                      const std::vector<std::u16string>& java_arguments) {
  JavaStart start;
  start.options = std::move(launch.options);
  start.output = launch.output;
  start.main_class = settings.main_class;
  start.arguments = java_arguments;
  start.stack_size = launch.java_thread_stack_size;
  start.failure_check = settings.failure_check;
  start.destroy_after_main = settings.service;
  start.stays_attached = settings.vendors.IbmAdmitted();
  return start;
}

// The VM's exit hook for the whole process. A VM that ends with a non-zero code before main
// was called ended over its own start-up report (the helper's "Could not find or load main
// class", most often): that report is shown here, since the VM is gone and the process ends
// as soon as the hook returns.
void ShowHelperReport(int32_t code) {
  const StartupReports& reports = StartupReports::Process();
  // The helper's report is captured only while the main class is checked, before main.
  if (code == 0 || !reports.CapturesHelper()) return;
  const std::u16string text = reports.Text();
  if (!text.empty()) ShowError(text);
}

class ExitReporter : public VmExitListener {
 public:
  void Exit(int32_t code) override {
    os::Trace(u"exit ", code, u" (the VM was ended: System.exit or a runtime report)");
    ShowHelperReport(code);
    // The process ends when the hook returns: a service manager learns the code now or never.
    NoteServiceVmExit(code);
  }
  void Abort() override { os::Trace(u"abort (the VM aborted)"); }
};

void TraceList(std::u16string_view what, const std::vector<std::u16string>& entries) {
  if (!os::TraceEnabled()) return;
  for (const std::u16string& entry : entries) os::Trace(what, os::Quoted(entry));
}

void TraceOptions(const JvmOptionList& options) {
  if (!os::TraceEnabled()) return;
  for (const std::string& entry : options.Entries()) os::Trace(u"jvm option ", os::Quoted(os::FromNarrow(entry)));
}

void TraceRuntime(const RuntimeChoice& runtime) {
  if (runtime.hand_over) {
    os::Trace(u"runtime: ", runtime.jvm_library_path.empty() ? u"a 32-bit one" : runtime.jvm_library_path,
              u", handed over to the paired launcher");
  } else {
    os::Trace(u"runtime: ", runtime.jvm_library_path, runtime.chosen_by_user ? u" (chosen in the dialog)" : u"");
  }
}

}  // namespace

LauncherApp::~LauncherApp() {
  CloseSplashWindow(splash);
  DestroyJavaVm(jvm);
  instance.TearDown();
  splash.native_closer.Invoke();
}

// The module path cannot change while the process runs: everything derived from it is
// computed here, once.
bool LauncherApp::DeriveLaunchContext() {
  std::optional<std::u16string> module_path = os::ModuleFileName();
  if (!module_path) {
    ShowFailure(PlatformFailure(kStrNoModulePath, os::LastError()));
    return false;
  }
  context = LaunchContextOf(std::move(*module_path));
  os::Trace(u"launcher ", context.module_path);
  os::Trace(u"ini file ", context.ini_path ? *context.ini_path : u"(none: the name has no extension)");
  return true;
}

bool LauncherApp::Init() {
  java_arguments = os::JavaArgumentsFromCommandLine();
  TraceList(u"java argument ", java_arguments);
  if (!DeriveLaunchContext()) return false;
  if (const std::optional<Failure> failure = ReadLauncherConfiguration(context, settings)) {
    Report(failure);
    return false;
  }
  NoteServiceStartProgress();
  if (!instance.SetUp(context, java_arguments)) {
    os::Trace(u"single instance: the arguments could not be handed to the first instance");
    return false;
  }
  if (instance.IsLaterInstance()) return true;
  if (settings.override_working_dir) {
    if (const auto folder = WorkingFolderOf(context.module_path)) {
      os::Trace(u"working folder ", *folder, os::SetCurrentDirectory(*folder) ? u"" : u" (refused)");
    }
  }
  if (!DiscoverRuntime(context, settings, runtime)) {
    os::Trace(u"no runtime: the dialog was cancelled or could not be shown");
    return false;
  }
  TraceRuntime(runtime);
  NoteServiceStartProgress();
  if (runtime.chosen_by_user) RememberChosenRuntime(context, settings, runtime.chosen_folder);
  return true;
}

JavaMainCallbacks LauncherApp::MainThreadCallbacks() {
  JavaMainCallbacks callbacks;
  callbacks.main_ready = [this](JavaVM* vm) {
    instance.SetReady(SecondaryMainServerFor(vm, settings.main_class));
    NoteServiceProgramRunning(vm, settings.main_class);
  };
  callbacks.exception_escaped = [this] { CloseSplashWindow(splash); };
  return callbacks;
}

// With "Class Data Sharing=auto" the VM maps (or writes) the application's archive; its
// options come after every configured one.
void LauncherApp::AddClassDataSharing() {
  if (!context.ini_path || !ReadClassDataSharingAuto(*context.ini_path)) return;
  const SharingRequest request =
      SharingRequestFor(context.module_path, settings, runtime.jvm_library_path, launch.options.Entries());
  for (const std::u16string& option : ClassDataSharingOptions(request)) launch.options.Append(option);
}

int32_t LauncherApp::RunJavaProgram() {
  if (const std::optional<Failure> failure = LoadJvmLibrary(runtime.jvm_library_path, jvm_entries)) {
    os::Trace(u"jvm library not loaded: ", failure->Text());
    Report(failure);
    return -1;
  }
  os::Trace(u"jvm library loaded ", runtime.jvm_library_path);
  NoteServiceStartProgress();
  // A missing class path is reported, and the program is started all the same; a path the
  // VM cannot be given ends the launch.
  const std::optional<Failure> options_failure = AssembleJvmOptions(context, launch, java_arguments);
  Report(options_failure);
  if (options_failure && !StartGoesOn(*options_failure)) {
    splash.native_closer.Invoke();
    return -1;
  }
  AddClassDataSharing();
  TraceOptions(launch.options);
  TraceList(u"java argument (final) ", java_arguments);
  JavaStart start = JavaStartOf(launch, settings, java_arguments);
  NoteServiceStartProgress();
  const JavaMainOutcome outcome = StartJavaMainThread(start, jvm_entries, jvm, MainThreadCallbacks());
  Report(outcome.failure);
  if (outcome.result == 0) return 0;
  splash.native_closer.Invoke();
  return -1;
}

// A service that the service control manager started must stay the process the manager
// watches: handing over would leave the service for another program.
int32_t LauncherApp::RefuseHandOverAsService() {
  const int32_t pair_bits = sizeof(void*) == 8 ? 32 : 64;
  os::Trace(u"hand-over refused: a service cannot hand its start over");
  Report(Failure(kStrServicePairRefused, {pair_bits, PairedLauncherPath(context, settings), pair_bits}));
  return -1;
}

int32_t LauncherApp::Run() {
  if (runtime.hand_over && RunsUnderServiceControlManager()) return RefuseHandOverAsService();
  if (runtime.hand_over) {
    os::Trace(u"hand-over to ", PairedLauncherPath(context, settings),
              settings.pair_return_code ? u", waiting for its exit code" : u"");
    os::ChildProcess paired = StartPairedLauncher(context, settings);
    // The application runs in the paired launcher, which is its first instance now; this
    // process only waits. Later starts must reach the paired launcher, not this one.
    instance.GiveUpFirstInstance(kPairedHeadStart);
    return PairedLauncherResult(settings, paired);
  }
  if (instance.IsLaterInstance()) {
    os::Trace(u"single instance: later instance, waiting for the first instance's answer");
    const int32_t answer = instance.WaitForAnswer();
    if (!instance.WasPassedOn()) return answer;
    // The first instance handed its start over to the paired launcher before it could
    // serve this one: so does this start, as it would have had it come a moment later.
    os::Trace(u"single instance: the first instance handed over; so does this start, to ",
              PairedLauncherPath(context, settings));
    instance.TearDown();
    return HandOverToPairedLauncher(context, settings);
  }
  if (const std::optional<Failure> failure =
          PrepareLibraryPathAndEnvironment(context, settings, runtime.jvm_library_path, launch.options)) {
    Report(failure);
    return -1;
  }
  if (HasNoSplashArgument(java_arguments)) {
    os::Trace(u"splash: suppressed by -nosplash");
  } else if (!StartSplash(context, splash, runtime.jvm_library_path)) {
    return 0;
  }
  return RunJavaProgram();
}

namespace {

// The whole start: Init, Run and the shut-down, on whichever thread runs the start.
int32_t RunStart() {
  int32_t code = -1;
  {
    LauncherApp app;
    os::UseSystemDefaultLocale();
    const bool ready = app.Init();
    if (!ready) os::Trace(u"the start ends before the runtime is used");
    code = ready ? app.Run() : -1;
  }
  os::Trace(u"exit ", code);
  return code;
}

// The INI file beside the launcher, for the one read that comes before the start.
std::optional<std::u16string> IniPathBeforeStart() {
  std::optional<std::u16string> module_path = os::ModuleFileName();
  if (!module_path) return std::nullopt;
  return LaunchContextOf(std::move(*module_path)).ini_path;
}

}  // namespace

int32_t RunLauncher() {
  os::TraceEnabled();  // the trace's clock starts here
  static ExitReporter exit_reporter;
  SetVmExitListener(&exit_reporter);
  // Under a service manager the start runs on the thread and in the terms the manager sets.
  return RunStartAsService(IniPathBeforeStart(), RunStart);
}

}  // namespace zev
