#include "app/launcher_app.h"

#include "app/hand_over.h"
#include "jvm/secondary_main.h"
#include "jvm/startup_reports.h"
#include "jvm/vm_hooks.h"
#include "os/error.h"
#include "os/locale.h"
#include "os/module.h"
#include "os/process_arguments.h"
#include "os/text.h"
#include "os/trace.h"
#include "service/service_host.h"
#include "sharing/class_data_sharing.h"
#include "text/error_box.h"
#include "text/message_sink.h"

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
// holds copies only (the class as a global reference), since a worker may outlive the
// LauncherApp.
SecondaryMainServer SecondaryMainServerFor(JavaVM* vm, jclass main_class) {
  return [vm, main_class](std::vector<std::u16string> arguments, const std::function<void(int32_t)>& answer) {
    CallSecondaryMain(vm, SecondaryCall{main_class, std::move(arguments)}, answer);
  };
}

// What the Java main thread is given: the assembled options and the settings it acts on.
JavaStart JavaStartOf(JavaLaunch& launch, const LauncherSettings& settings, const LaunchTarget& target,
                      const std::vector<std::u16string>& java_arguments) {
  JavaStart start;
  start.options = std::move(launch.options);
  start.output = launch.output;
  start.target = target;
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
class ExitReporter : public VmExitListener {
 public:
  void Exit(int32_t code) override {
    os::Trace(u"exit ", code, u" (the VM was ended: System.exit or a runtime report)");
    RunPendingSharingEnd();  // System.exit never returns to the spine's own end
    StartupReports& reports = StartupReports::Process();
    const bool over_report = code != 0 && reports.ChecksMainClass();
    // The helper's report is captured only while the main class is checked, before main.
    if (reports.CapturesHelper()) {
      const std::u16string text = over_report ? reports.Text() : std::u16string();
      // The capture never ends now: its scratch file goes with this process.
      reports.DiscardCaptureAtExit();
      if (!text.empty()) ShowError(text);
    }
    // A service manager learns the code now or never.
    NoteServiceVmExit(code);
    // The process ends as soon as this returns: the console launcher's last chance to let
    // the user read what it, or the runtime in its stead, reported.
    HoldConsoleForReading(over_report);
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
  os::Trace(u"code page ", os::NarrowTextName());
  return true;
}

bool LauncherApp::Init() {
  std::vector<std::u16string> arguments = os::JavaArgumentsFromCommandLine();
  TraceList(u"java argument ", arguments);
  if (!DeriveLaunchContext()) return false;
  plan = NewStartPlan(StartMode::kLaunch, context, std::move(arguments));
  plan.under_service_control_manager = RunsUnderServiceControlManager();
  PlanUpToRuntime(plan, Parts());
  ShowNewMessages();
  NoteServiceStartProgress();
  // A later instance goes ahead too: Run waits for the first instance's answer.
  return GoesAhead(plan.outcome);
}

void LauncherApp::ShowNewMessages() {
  for (; shown_messages_ < plan.messages.size(); ++shown_messages_) ShowFailure(plan.messages[shown_messages_].failure);
}

JavaMainCallbacks LauncherApp::MainThreadCallbacks() {
  JavaMainCallbacks callbacks;
  callbacks.main_ready = [this](JavaVM* vm, jclass main_class) {
    instance.SetReady(SecondaryMainServerFor(vm, main_class));
    NoteServiceProgramRunning(vm, main_class);
  };
  callbacks.exception_escaped = [this] { CloseSplashWindow(splash); };
  return callbacks;
}

// With "Class Data Sharing=auto" the VM maps (or records, or writes) the application's
// archive; its options come after every configured one. What is left for the VM's end runs
// once the VM has ended.
void LauncherApp::AddClassDataSharing() {
  if (!plan.class_data_sharing) return;
  const SharingRequest request = SharingRequestFor(context.module_path, plan.settings, plan.runtime.jvm_library_path,
                                                   plan.launch.options.Entries());
  SharingPlan sharing = PlanClassDataSharing(request);
  for (const std::u16string& option : sharing.options) plan.launch.options.Append(option);
  SetPendingSharingEnd(std::move(sharing.end));
}

int32_t LauncherApp::RunJavaProgram() {
  AddClassDataSharing();
  // After the sharing options, whose archive must not depend on the arguments it names.
  if (!plan.java_command_option.empty()) plan.launch.options.Append(plan.java_command_option);
  TraceOptions(plan.launch.options);
  TraceList(u"java argument (final) ", plan.java_arguments);
  JavaStart start = JavaStartOf(plan.launch, plan.settings, plan.target, plan.java_arguments);
  const JavaMainOutcome outcome = StartJavaMainThread(start, jvm_entries, jvm, MainThreadCallbacks());
  Report(outcome.failure);
  if (outcome.exception_escaped)
    os::Trace(u"an exception escaped main: the launcher ends with 1 once the VM has ended");
  if (outcome.result != 0) splash.native_closer.Invoke();
  return ExitCodeOf(outcome);
}

int32_t LauncherApp::ForwardToFirstInstance() {
  os::Trace(u"single instance: later instance, waiting for the first instance's answer");
  const int32_t answer = instance.WaitForAnswer();
  if (!instance.WasPassedOn()) return answer;
  // The first instance handed its start over to the paired launcher before it could
  // serve this one: so does this start, as it would have had it come a moment later.
  plan.paired_launcher = PairedLauncherPath(context, plan.settings);
  os::Trace(u"single instance: the first instance handed over; so does this start, to ", plan.paired_launcher);
  instance.TearDown();
  return HandOverToPairedLauncher(plan.paired_launcher, plan.settings);
}

int32_t LauncherApp::HandOver() {
  os::Trace(u"hand-over to ", plan.paired_launcher,
            plan.settings.pair_return_code ? u", waiting for its exit code" : u"");
  os::ChildProcess paired = StartPairedLauncher(plan.paired_launcher);
  // The application runs in the paired launcher, which is its first instance now; this
  // process only waits. Later starts must reach the paired launcher, not this one.
  instance.GiveUpFirstInstance(kPairedHeadStart);
  return PairedLauncherResult(plan.settings, paired);
}

int32_t LauncherApp::Run() {
  // A later instance's plan ended in Init, with its arguments handed over: it has no
  // runtime to plan.
  if (!plan.Ended()) {
    PlanFromRuntime(plan, Parts());
    ShowNewMessages();
    NoteServiceStartProgress();
  }
  switch (plan.outcome) {
    case StartOutcome::kLaunch: return RunJavaProgram();
    case StartOutcome::kHandOver: return HandOver();
    case StartOutcome::kForward: return ForwardToFirstInstance();
    case StartOutcome::kDialog:
    case StartOutcome::kFailure: break;
  }
  // The runtime's splash may be up already when a later step fails.
  splash.native_closer.Invoke();
  return plan.exit_code;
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
  RunPendingSharingEnd();  // the VM is gone with the LauncherApp
  os::Trace(u"exit ", code);
  HoldConsoleForReading();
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
  os::StartTrace();
  static ExitReporter exit_reporter;
  SetVmExitListener(&exit_reporter);
  // Chosen before anything can fail: the first message already goes where this kind of
  // launcher shows its messages (a service under its manager chooses again).
  UseMessageSinkOfRunningImage(os::ModuleFileName().value_or(u""));
  // Under a service manager the start runs on the thread and in the terms the manager sets.
  return RunStartAsService(IniPathBeforeStart(), RunStart);
}

}  // namespace zev
