#include "app/start_plan.h"

#include "app/hand_over.h"
#include "app/remembered_runtime.h"
#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "os/files/profile.h"
#include "os/trace.h"
#include "runtime/fetch/fetch_step.h"
#include "runtime/installed_runtimes.h"
#include "runtime/jre_not_found_dialog.h"
#include "sharing/runtime_facts.h"
#include "text/messages.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/tokenizer.h"

namespace zev {

namespace {

void TraceRuntime(const RuntimeChoice& runtime) {
  if (runtime.hand_over) {
    os::Trace(u"runtime: ", runtime.jvm_library_path.empty() ? u"a 32-bit one" : runtime.jvm_library_path,
              u", handed over to the paired launcher");
  } else {
    os::Trace(u"runtime: ", runtime.jvm_library_path, runtime.chosen_by_user ? u" (chosen in the dialog)" : u"",
              runtime.fetched ? u" (fetched on consent)" : u"");
  }
}

void TraceTarget(const LaunchTarget& target, const LauncherSettings& settings) {
  if (!os::TraceEnabled()) return;
  os::Trace(u"program: ", MainFormName(target.form), u" ", os::Quoted(target.ProgramName()));
  if (target.form == MainForm::kModule && !settings.main_class.empty()) {
    os::Trace(u"main class ", os::Quoted(settings.main_class), u" not used: Main Module names the program");
  }
  if (target.form == MainForm::kClass && !target.main_jar.empty()) {
    os::Trace(u"main jar ", target.main_jar, u" leads the class path; its manifest is not applied: Main Class is set");
  }
}

bool ReadConfiguration(StartPlan& plan) {
  // Such a file reads as empty and the start ends for want of a main class: the trace and
  // the inspector say why.
  if (plan.context.ini_path) plan.ini_refusal = os::ProfileFileRefusal(*plan.context.ini_path);
  if (plan.ini_refusal != os::ProfileRefusal::kNone) {
    os::Trace(u"ini file not read: it ", os::DescribeProfileRefusal(plan.ini_refusal),
              u"; every setting reads as empty");
  }
  if (const std::optional<std::u16string> other = IniFileInOtherCase(plan.context)) {
    plan.ini_in_other_case = *other;
    os::Trace(u"ini file: none, but ", *other, u" differs from its name only in letter case, which counts here");
  }
  if (std::optional<Failure> failure = ReadLauncherConfiguration(plan.context, plan.settings)) {
    plan.AddMessage(std::move(*failure));
    plan.EndWith(StartOutcome::kFailure);
    return false;
  }
  plan.settings_read = true;
  plan.target = LaunchTargetOf(plan.settings, plan.context.launcher_folder);
  TraceTarget(plan.target, plan.settings);
  const LauncherSettings& settings = plan.settings;
  plan.version_limits_contradict = !settings.maximum_version.IsOpenBound() &&
                                   JavaVersion::Compare(settings.minimum_version, settings.maximum_version) > 0;
  if (plan.version_limits_contradict) os::Trace(u"settings: ", DescribeContradictingLimits(settings));
  return true;
}

// A remembered runtime and one beside the launcher are used whatever their version; one
// outside the limits is most often a runtime left over from an older release.
void CheckRuntimeVersion(StartPlan& plan) {
  const DiscoveryStep step = plan.runtime.found_by;
  if (step != DiscoveryStep::kStoredRuntime && step != DiscoveryStep::kBesideLauncher) return;
  const std::u16string home = RuntimeFoldersOf(plan.runtime.jvm_library_path).home;
  plan.runtime_version = ReleaseFileVersion(ReadReleaseFile(WithTrailingSeparator(home)));
  if (plan.runtime_version.empty()) return;
  plan.runtime_outside_limits = !WithinLimits(JavaVersion::FromText(plan.runtime_version, 0), plan.settings);
  if (plan.runtime_outside_limits) os::Trace(u"runtime: ", DescribeRuntimeOutsideLimits(plan));
}

// The launcher takes its role, which a later instance does by handing its arguments over;
// the inspector only looks which role it would take.
bool TakeInstanceRole(StartPlan& plan, SingleInstanceGuard& instance) {
  const bool handed_over = plan.mode == StartMode::kLaunch ? instance.SetUp(plan.context, plan.command_line_arguments)
                                                           : instance.Probe(plan.context, plan.command_line_arguments);
  plan.single_instance_wanted = instance.IsWanted();
  plan.instance_problem = instance.Problem();
  plan.instance_role = !instance.IsActive()         ? InstanceRole::kOff
                       : instance.IsFirstInstance() ? InstanceRole::kFirst
                                                    : InstanceRole::kLater;
  if (!handed_over) {
    os::Trace(u"single instance: the arguments could not be handed to the first instance");
    plan.EndWith(StartOutcome::kFailure);
    return false;
  }
  if (plan.instance_role == InstanceRole::kLater) {
    plan.EndWith(StartOutcome::kForward, 0);
    return false;
  }
  return true;
}

void MoveToWorkingFolder(const StartPlan& plan) {
  if (!plan.settings.override_working_dir) return;
  if (const auto folder = WorkingFolderOf(plan.context.module_path)) {
    os::Trace(u"working folder ", *folder, os::SetCurrentDirectory(*folder) ? u"" : u" (refused)");
  }
}

// The launcher's own sources; the inspector's show no dialog (discovery notes that it
// would) and ask nobody whether to fetch a runtime. The fetch step's plan is the start's,
// made when discovery reaches the step.
bool FindRuntime(StartPlan& plan) {
  RuntimeSources sources = StandardRuntimeSources(plan.context);
  if (plan.mode == StartMode::kInspect) sources.ask_user = nullptr;
  sources.fetch_runtime = [&plan](const LauncherSettings& settings, bool may_ask) {
    plan.runtime_fetch = PlanRuntimeFetchFor(*plan.context.ini_path, settings);
    return CarryOutFetchPlan(plan.runtime_fetch, plan.context, settings, may_ask);
  };
  plan.runtime_found = DiscoverRuntimeFrom(plan.settings, sources, plan.runtime);
  if (!plan.runtime_found) {
    os::Trace(u"no runtime: the dialog was cancelled or could not be shown");
    plan.dialog_message =
        JreNotFoundMessage(plan.settings.jvm_type, plan.settings.minimum_version, plan.settings.maximum_version);
    plan.download_page = DownloadPageFor(*plan.context.ini_path).address;
    plan.EndWith(StartOutcome::kDialog);
    return false;
  }
  TraceRuntime(plan.runtime);
  CheckRuntimeVersion(plan);
  if (plan.runtime.chosen_by_user && plan.mode == StartMode::kLaunch) {
    RememberChosenRuntime(plan.context, plan.settings, plan.runtime.chosen_folder);
  }
  return true;
}

bool PrepareEnvironment(StartPlan& plan) {
  if (std::optional<Failure> failure = PrepareLibraryPathAndEnvironment(
          plan.context, plan.settings, plan.runtime.jvm_library_path, plan.launch.options)) {
    plan.AddMessage(std::move(*failure));
    plan.EndWith(StartOutcome::kFailure);
    return false;
  }
  plan.environment_prepared = true;
  // The VM is given them all the same; a folder that is not there is most often a typing
  // mistake or a folder left out of the application.
  plan.missing_library_folders = MissingLibraryFolders(plan.settings.library_path);
  for (const MissingFolder& folder : plan.missing_library_folders) {
    os::Trace(u"library path: folder ", os::Quoted(folder.written), u" does not exist (", folder.expanded, u")");
  }
  return true;
}

// Shown before the JVM library is loaded, so that the user sees the start begin while the
// runtime loads.
void PlanSplashStep(StartPlan& plan, SplashState& splash) {
  plan.splash_suppressed = HasNoSplashArgument(plan.command_line_arguments);
  if (plan.splash_suppressed) {
    os::Trace(u"splash: suppressed by -nosplash");
    return;
  }
  plan.splash_settings = ReadSplashSettings(*plan.context.ini_path);
  plan.splash = PlanSplash(plan.splash_settings, plan.runtime.jvm_library_path);
  if (!plan.splash.image.empty()) {
    // The image loader takes the name as written: a relative one from the current folder.
    plan.splash_image_path = os::FullPathName(plan.splash.image).value_or(plan.splash.image);
    plan.splash_image_found = os::NameExists(plan.splash.image);
    if (!plan.splash_image_found) os::Trace(u"splash: the image ", plan.splash_image_path, u" does not exist");
  }
  if (plan.mode == StartMode::kLaunch) {
    StartPlannedSplash(plan.splash_settings, plan.splash, plan.runtime.jvm_library_path, splash);
  }
}

bool LoadLibrary(StartPlan& plan, JvmEntryPoints& entries) {
  Result<JvmEntryPoints> loaded = LoadJvmLibrary(plan.runtime.jvm_library_path);
  if (!loaded.Ok()) {
    os::Trace(u"jvm library not loaded: ", loaded.Error());
    plan.AddMessage(loaded.TakeFailure());
    plan.EndWith(StartOutcome::kFailure);
    return false;
  }
  entries = *loaded;
  os::Trace(u"jvm library loaded ", plan.runtime.jvm_library_path);
  plan.jvm_library_loaded = true;
  return true;
}

// A module is started only by runtimes that have modules (9 and later). A runtime whose
// release file says otherwise would refuse the module options; one that says nothing is
// left to judge them.
std::optional<Failure> ModuleRuntimeFailure(const LaunchTarget& target, const std::u16string& jvm_library_path) {
  if (target.form != MainForm::kModule) return std::nullopt;
  const int32_t release = ReadRuntimeFacts(jvm_library_path).feature_version;
  if (release == 0 || release >= 9) return std::nullopt;
  os::Trace(u"main module: the runtime is release ", release, u", which has no modules");
  return Failure(kStrMainClassNotFound, {target.ProgramName()});
}

// A missing class path is reported, and the program is started all the same; a main jar
// that is not there, a module for a runtime without modules, or a path the VM cannot be
// given ends the start.
void AssembleOptions(StartPlan& plan) {
  plan.java_arguments = plan.command_line_arguments;
  std::optional<Failure> failure = ModuleRuntimeFailure(plan.target, plan.runtime.jvm_library_path);
  if (!failure) failure = AssembleJvmOptions(plan.context, plan.target, plan.launch, plan.java_arguments);
  if (failure) {
    const bool goes_on = StartGoesOn(*failure);
    plan.AddMessage(std::move(*failure), goes_on);
    if (!goes_on) {
      plan.EndWith(StartOutcome::kFailure);
      return;
    }
  }
  plan.options_assembled = true;
  plan.class_data_sharing = ReadClassDataSharingAuto(*plan.context.ini_path);
  const std::optional<std::u16string> command =
      JavaCommandOption(plan.target, plan.java_arguments, plan.launch.options);
  if (!command) os::Trace(u"sun.java.command: set by the configuration, left as it is");
  plan.java_command_option = command.value_or(u"");
}

// A service must stay the process its manager started: handing over would leave the service
// for another program.
void RefuseHandOverAsService(StartPlan& plan) {
  const int32_t pair_bits = sizeof(void*) == 8 ? 32 : 64;
  os::Trace(u"hand-over refused: a service cannot hand its start over");
  plan.AddMessage(Failure(kStrServicePairRefused, {pair_bits, plan.paired_launcher, pair_bits}));
  plan.EndWith(StartOutcome::kFailure);
}

}  // namespace

// A limit as written: the parts the reader filled in (65535 in a maximum) left out.
std::u16string LimitText(const JavaVersion& version) {
  std::u16string text = version.Format();
  while (EndsWith(text, u".65535")) text.resize(text.size() - 6);
  return text;
}

std::u16string DescribeContradictingLimits(const LauncherSettings& settings) {
  return u"Minimum Version " + LimitText(settings.minimum_version) + u" is above Maximum Version " +
         LimitText(settings.maximum_version) + u": no installed runtime can qualify";
}

std::u16string DescribeRuntimeOutsideLimits(const StartPlan& plan) {
  const bool remembered = plan.runtime.found_by == DiscoveryStep::kStoredRuntime;
  return std::u16string(remembered ? u"the remembered runtime " : u"the runtime beside the launcher ") +
         RuntimeFoldersOf(plan.runtime.jvm_library_path).home + u" is version " + plan.runtime_version +
         u", outside Minimum Version and Maximum Version; the launcher uses it all the same";
}

void StartPlan::AddMessage(Failure failure, bool start_goes_on) {
  // A silent failure ends the start without a message of its own.
  if (failure.IsSilent()) return;
  messages.push_back({std::move(failure), start_goes_on});
}

void StartPlan::EndWith(StartOutcome end, int32_t code) {
  outcome = end;
  exit_code = code;
}

bool GoesAhead(StartOutcome outcome) {
  return outcome == StartOutcome::kLaunch || outcome == StartOutcome::kHandOver || outcome == StartOutcome::kForward;
}

std::u16string_view OutcomeName(StartOutcome outcome) {
  switch (outcome) {
    case StartOutcome::kLaunch: return u"launch";
    case StartOutcome::kHandOver: return u"hand-over";
    case StartOutcome::kForward: return u"forward";
    case StartOutcome::kDialog: return u"dialog";
    case StartOutcome::kFailure: return u"failure";
  }
  return {};
}

StartPlan NewStartPlan(StartMode mode, LaunchContext context, std::vector<std::u16string> arguments) {
  StartPlan plan;
  plan.mode = mode;
  plan.context = std::move(context);
  plan.command_line_arguments = std::move(arguments);
  // The launcher chose its sink from its own image as the process began, before any message
  // could be shown; the inspector reads the same headers from the file.
  plan.message_sink =
      mode == StartMode::kLaunch ? CurrentMessageSink() : MessageSinkOfLauncherFile(plan.context.module_path);
  return plan;
}

void PlanUpToRuntime(StartPlan& plan, const StartParts& parts) {
  // First: a failure of the configuration shows a message box, which carries it too.
  plan.app_identity = PlanAppIdentity(plan.context, plan.mode == StartMode::kLaunch);
  if (!ReadConfiguration(plan) || !TakeInstanceRole(plan, parts.instance)) return;
  MoveToWorkingFolder(plan);
  FindRuntime(plan);
}

void PlanFromRuntime(StartPlan& plan, const StartParts& parts) {
  if (plan.runtime.hand_over) {
    plan.paired_launcher = PairedLauncherPath(plan.context, plan.settings);
    if (plan.under_service_control_manager) {
      RefuseHandOverAsService(plan);
      return;
    }
    plan.EndWith(StartOutcome::kHandOver, 0);
    return;
  }
  if (!PrepareEnvironment(plan)) return;
  PlanSplashStep(plan, parts.splash);
  if (!LoadLibrary(plan, parts.jvm_entries)) return;
  AssembleOptions(plan);
}

StartPlan PlanStart(StartMode mode, LaunchContext context, std::vector<std::u16string> arguments,
                    const StartParts& parts) {
  StartPlan plan = NewStartPlan(mode, std::move(context), std::move(arguments));
  PlanUpToRuntime(plan, parts);
  if (!plan.Ended()) PlanFromRuntime(plan, parts);
  return plan;
}

}  // namespace zev
