// The start plan: what a start of the launcher does, worked out by the spine's own steps in
// the order the launch takes them, from the command line up to the creation of the VM. The
// launcher plans its start and carries the plan out (LauncherApp); the inspector plans the
// same start in look-only mode and prints the plan. So whatever the inspector reports as a
// start's outcome, messages, options or files comes from the code the launcher runs.
//
// Adding a step: give it a place in PlanUpToRuntime or PlanFromRuntime where the launch
// reaches it; record what it decided in a field of StartPlan; a failure goes into
// `messages` (AddMessage) and, when it ends the start, into `outcome` (EndWith). A step that
// acts (shows, writes, creates) does so only in StartMode::kLaunch and records what it would
// do in kInspect.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_identity.h"
#include "config/launch_context.h"
#include "config/launch_target.h"
#include "config/launcher_configuration.h"
#include "config/settings_readers.h"
#include "instance/single_instance.h"
#include "jvm/jvm_library.h"
#include "options/jvm_options.h"
#include "options/library_path.h"
#include "os/files/profile.h"
#include "runtime/discovery.h"
#include "runtime/fetch/fetch_plan.h"
#include "splash/splash.h"
#include "text/failure.h"
#include "text/message_sink.h"

namespace zev {

// Who plans. The launcher takes the steps whose result only taking them gives (the
// single-instance role, the JRE-not-found dialog), shows the splash where the launch shows
// it and remembers a runtime chosen in the dialog. The inspector only looks: it probes the
// single-instance role, shows no dialog and no splash, and writes nothing. Both read the
// settings, search the runtime, prepare the environment, load the JVM library and assemble
// the options, as the launcher does before it creates the VM.
enum class StartMode { kLaunch, kInspect };

// How the start ends up, as far as that is known before the VM is created.
enum class StartOutcome {
  kLaunch,    // the VM is created and main called
  kHandOver,  // the paired launcher is started instead (Pair Product)
  kForward,   // a first instance runs: the arguments go to it, the start ends with its answer
  kDialog,    // no runtime: the JRE-not-found dialog (the launcher's was cancelled or not shown)
  kFailure,   // a failure ends the start
};

// Whether a start with this outcome goes ahead: a launch, a hand-over, a forwarded request.
bool GoesAhead(StartOutcome outcome);

// The outcome's name in reports: "launch", "hand-over", "forward", "dialog", "failure".
std::u16string_view OutcomeName(StartOutcome outcome);

// A message the start shows, in the order the launch reaches it.
struct PlannedMessage {
  Failure failure;
  bool start_goes_on = false;  // the start goes on after it (a missing class path)
};

// The single-instance role of the start.
enum class InstanceRole {
  kOff,    // not asked for, or not to be had (the start runs as an ordinary launcher)
  kFirst,  // the first instance: later starts hand their arguments to this one
  kLater,  // a later instance: its arguments go to the running first instance
};

// What the steps decided. A field is filled once the launch reaches its step; a start that
// ends earlier leaves the later ones as they were.
struct StartPlan {
  StartMode mode = StartMode::kLaunch;
  LaunchContext context;
  std::vector<std::u16string> command_line_arguments;  // the words after the launcher's path
  StartOutcome outcome = StartOutcome::kLaunch;
  int32_t exit_code = 0;  // kFailure: the code the start ends with
  std::vector<PlannedMessage> messages;
  // Where they go, from the launcher's image: message boxes and dialogs (the GUI launcher)
  // or standard error without dialogs (the console launcher, Linux).
  MessageSink message_sink = MessageSink::kMessageBoxes;

  // Init: the taskbar identity (given before any window shows), the settings, the
  // single-instance role and the runtime.
  AppIdentity app_identity;
  // Why the INI file is read as empty although something is there (a folder, a FIFO, a file
  // over the limit); kNone when it is read or there is none.
  os::ProfileRefusal ini_refusal = os::ProfileRefusal::kNone;
  std::u16string ini_in_other_case;  // no INI file, but this one beside the launcher differs only in case
  bool settings_read = false;
  LauncherSettings settings;
  LaunchTarget target;                     // the class, runnable jar or module the settings name
  bool version_limits_contradict = false;  // Minimum Version above Maximum Version: no runtime qualifies
  InstanceRole instance_role = InstanceRole::kOff;
  bool single_instance_wanted = false;  // "Single Instance=yes" for an application that is no service
  SingleInstanceProblem instance_problem = SingleInstanceProblem::kNone;
  bool runtime_found = false;
  RuntimeChoice runtime;
  std::u16string runtime_version;       // the chosen runtime's own version (its release file); may be empty
  bool runtime_outside_limits = false;  // remembered or beside the launcher, outside the limits: used anyway
  std::u16string dialog_message;        // kDialog: the requirement the dialog states
  std::u16string download_page;         // kDialog: the page the dialog's link opens
  FetchPlan runtime_fetch;              // the runtime fetched on consent, once discovery reached that step

  // A service that the service control manager started: it never hands over, since the
  // manager watches this process (a runtime only for the pair ends the start instead).
  bool under_service_control_manager = false;

  // Run, from the runtime to the VM.
  // kHandOver: the program started instead; so too, in Run, a later instance's whose first
  // instance handed over before it could serve it.
  std::u16string paired_launcher;
  bool environment_prepared = false;
  std::vector<MissingFolder> missing_library_folders;  // "Library Path" folders that do not exist
  bool splash_suppressed = false;                      // -nosplash among the arguments
  SplashSettings splash_settings;
  SplashPlan splash;
  // Where the image loader looks for "Splash Screen" (a relative name: the current folder).
  std::u16string splash_image_path;
  bool splash_image_found = false;
  bool jvm_library_loaded = false;
  bool options_assembled = false;
  JavaLaunch launch;                           // the option list, output files, stack size
  std::vector<std::u16string> java_arguments;  // as main receives them: the "Cmd" words last
  bool class_data_sharing = false;             // "Class Data Sharing=auto": options follow launch.options
  // "-Dsun.java.command=...", by which JDK tools name the program; it follows every other
  // option, the sharing options too. Empty when the configuration sets it itself.
  std::u16string java_command_option;

  // Records a message of the step that is being planned.
  void AddMessage(Failure failure, bool start_goes_on = false);
  // Ends the plan: the start ends up so.
  void EndWith(StartOutcome end, int32_t code = -1);
  // Whether the plan has ended before the VM (a failure, the dialog, a forwarded request,
  // a hand-over).
  bool Ended() const { return outcome != StartOutcome::kLaunch; }
};

// The sentences the trace and the inspector give for two of the plan's findings: Minimum
// Version above Maximum Version, and the chosen runtime outside the limits.
std::u16string DescribeContradictingLimits(const LauncherSettings& settings);
std::u16string DescribeRuntimeOutsideLimits(const StartPlan& plan);

// The parts of the application object that the steps act on in StartMode::kLaunch. The
// inspector gives parts of its own, which the look-only steps leave untouched (the JVM
// library's entry points apart).
struct StartParts {
  SingleInstanceGuard& instance;
  SplashState& splash;
  JvmEntryPoints& jvm_entries;
};

// A plan of the start of the launcher of `context` with the command-line words `arguments`,
// before any step.
StartPlan NewStartPlan(StartMode mode, LaunchContext context, std::vector<std::u16string> arguments);

// Init's steps: the taskbar identity (given in kLaunch), the configuration, the
// single-instance role, the working folder, the runtime
// (and, in kLaunch, the runtime chosen in the dialog remembered). Ends the plan at a failure,
// a later instance or when no runtime is found.
void PlanUpToRuntime(StartPlan& plan, const StartParts& parts);

// Run's steps up to the VM: the hand-over, the library path and environment, the splash,
// the JVM library, the options. Call after PlanUpToRuntime left the plan open.
void PlanFromRuntime(StartPlan& plan, const StartParts& parts);

// The whole plan: both of the above.
StartPlan PlanStart(StartMode mode, LaunchContext context, std::vector<std::u16string> arguments,
                    const StartParts& parts);

}  // namespace zev
