#include "tools/inspect/inspection.h"

#include "config/ini_keys.h"
#include "config/launcher_configuration.h"
#include "config/per_user_settings.h"
#include "instance/single_instance.h"
#include "jvm/output_redirection.h"
#include "options/jvm_options.h"
#include "options/library_path.h"
#include "os/environment.h"
#include "os/file_system.h"
#include "os/folders.h"
#include "os/local_time.h"
#include "os/text.h"
#include "runtime/discovery.h"
#include "runtime/jre_not_found_dialog.h"
#include "splash/splash.h"
#include "util/command_quoting.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/tokenizer.h"

namespace zev::inspect {

namespace {

// Collects every setting the launcher's code reads while it is installed; a key read twice
// (the application type is) is listed once.
class SettingsCollector : public SettingsObserver {
 public:
  explicit SettingsCollector(std::vector<InspectedSetting>& settings) : settings_(settings) {
    SetSettingsObserver(this);
  }
  ~SettingsCollector() override { SetSettingsObserver(nullptr); }
  SettingsCollector(const SettingsCollector&) = delete;
  SettingsCollector& operator=(const SettingsCollector&) = delete;

  void OnSettingRead(const SettingRead& read) override {
    for (const InspectedSetting& known : settings_) {
      if (known.section == read.section && known.key == read.key && known.file == read.file) return;
    }
    settings_.push_back({std::u16string(read.section), std::u16string(read.key), std::u16string(read.value),
                         read.source, std::u16string(read.file)});
  }

 private:
  std::vector<InspectedSetting>& settings_;
};

// Turns the notes of the launcher's own discovery into the lines of the runtime search.
class SearchCollector : public DiscoveryObserver {
 public:
  explicit SearchCollector(std::vector<SearchLine>& lines) : lines_(lines) { SetDiscoveryObserver(this); }
  ~SearchCollector() override { SetDiscoveryObserver(nullptr); }
  SearchCollector(const SearchCollector&) = delete;
  SearchCollector& operator=(const SearchCollector&) = delete;

  void OnSource(const SourceNote& note) override {
    std::u16string reason = note.skipped.empty() ? u"looked at" : u"skipped: " + note.skipped;
    if (!note.value.empty()) reason += u" (" + note.value + u")";
    lines_.push_back({.source = StepSource(note.step, note.source), .reason = std::move(reason)});
  }
  void OnCandidate(const CandidateNote& note) override {
    lines_.push_back({.source = StepSource(note.step, note.source),
                      .folder = note.folder.empty() ? note.named : note.folder,
                      .version = note.version,
                      .kind = note.has_kind ? std::u16string(KindText(note.kind)) : u"",
                      .vendor = note.has_kind ? std::u16string(VendorText(note.vendor)) : u"",
                      .library = note.library,
                      .taken = IsTaken(note.verdict),
                      .reason = std::u16string(VerdictText(note.verdict)) + (note.detail.empty() ? u"" : u" " + note.detail)});
  }
  void OnOutcome(const OutcomeNote&) override {}

 private:
  static std::u16string StepSource(DiscoveryStep step, const std::u16string& source) {
    std::u16string text(StepText(step));
    return source.empty() ? text : text + u", " + source;
  }

  std::vector<SearchLine>& lines_;
};

// The arguments as the launcher would have them: Windows hands it a command line, which its
// own tokenizer splits; Linux hands it the words themselves.
std::vector<std::u16string> LauncherArguments(const std::u16string& launcher, const std::vector<std::u16string>& words) {
  if (kNativePathStyle == PathStyle::kPosix) return words;
  std::vector<std::u16string> line{launcher};
  line.insert(line.end(), words.begin(), words.end());
  return SplitCommandLine(JoinWindowsCommandLine(line));
}

std::u16string SingleInstanceRole(const Inspection& inspection, bool& forwards) {
  forwards = false;
  if (!inspection.context.ini_path || !ReadSingleInstanceWanted(*inspection.context.ini_path)) return u"off";
  forwards = FirstInstanceRunning(inspection.context);
  return forwards ? u"a first instance is running: this start would hand its arguments to it"
                  : u"no first instance is running: this start would be the first";
}

std::u16string SplashText(const SplashPlan& plan) {
  switch (plan.kind) {
    case SplashPlan::Kind::kNone: return plan.image.empty() ? u"none configured" : u"none (the runtime has no splash library)";
    case SplashPlan::Kind::kNative:
      return u"the runtime's splash library " + plan.native_library + u" showing " + plan.image +
             (plan.own_window_fallback ? u" (the launcher's own window if the library lacks an entry)" : u"");
    case SplashPlan::Kind::kOwnWindow: return u"the launcher's own window showing " + plan.image;
  }
  return {};
}

void InspectSplash(Inspection& inspection, const std::u16string& jvm_library) {
  if (HasNoSplashArgument(inspection.command_line_arguments)) {
    inspection.splash = u"none (-nosplash)";
    return;
  }
  const SplashPlan plan = PlanSplash(ReadSplashSettings(*inspection.context.ini_path), jvm_library);
  inspection.splash = SplashText(plan);
  inspection.native_splash = plan.kind == SplashPlan::Kind::kNative;
}

OutputSettings OutputAfterPictures(OutputSettings output) {
  const os::LocalTime now = os::CurrentLocalTime();
  output.output_file = ExpandDateAndTime(output.output_file, now);
  output.error_file = ExpandDateAndTime(output.error_file, now);
  return output;
}

// The same start through the runtime's own java program: the launcher's environment and
// working folder, its options (the class path as -cp), the main class and the arguments.
JavaCommand JavaCommandFor(const Inspection& inspection, const std::u16string& jvm_library) {
  JavaCommand command;
  command.working_folder = os::FullPathName(u".").value_or(u".");
  // Linux forms the name by joining: "/app/." names "/app".
  const std::u16string dot = std::u16string(1, SeparatorOf(kNativePathStyle)) + u".";
  if (command.working_folder.size() > dot.size() && EndsWith(command.working_folder, dot)) {
    command.working_folder.resize(command.working_folder.size() - dot.size());
  }
  const RuntimeFolders runtime = RuntimeFoldersOf(jvm_library);
  const std::u16string search_variable(SearchPathVariable());
  command.environment = {{u"ZEV_JVM_PATH", jvm_library},
                         {u"ZEV_JVM_HOME", runtime.home},
                         {search_variable, os::GetEnvironmentVariable(search_variable).value_or(u"")}};
  command.words.push_back(runtime.home + SeparatorOf(kNativePathStyle) + u"bin" + SeparatorOf(kNativePathStyle) +
                          (kNativePathStyle == PathStyle::kWindows ? u"java.exe" : u"java"));
  constexpr std::u16string_view kClassPath = u"-Djava.class.path=";
  for (const std::u16string& option : inspection.jvm_options) {
    if (StartsWith(option, kClassPath)) {
      command.words.push_back(u"-cp");
      command.words.push_back(option.substr(kClassPath.size()));
    } else {
      command.words.push_back(option);
    }
  }
  command.words.push_back(inspection.main_class);
  command.words.insert(command.words.end(), inspection.java_arguments.begin(), inspection.java_arguments.end());
  return command;
}

void AddNotChecked(Inspection& inspection) {
  const std::vector<std::u16string> always = {
      u"whether the JVM library loads and the VM accepts every option (only creating the VM tells)",
      u"whether the main class and its main method are on the class path (the runtime checks that as it starts)",
  };
  inspection.not_checked.insert(inspection.not_checked.begin(), always.begin(), always.end());
  if (inspection.native_splash) {
    inspection.not_checked.push_back(u"whether the runtime's splash library has every entry it needs");
  }
}

void CheckValues(Inspection& inspection) {
  for (const InspectedSetting& setting : inspection.settings) {
    for (IniFinding& finding : CheckValue(setting.section, setting.key, setting.value)) {
      inspection.findings.push_back(std::move(finding));
    }
    if (setting.key == kKeyPairProduct && PairProductNamesThisLauncher(setting.value, inspection.context.module_path)) {
      inspection.findings.push_back({.kind = IniFinding::Kind::kValue, .section = setting.section, .key = setting.key,
                                     .text = u"names this launcher itself; the launcher takes it as no Pair Product"});
    }
  }
}

// From the runtime on, as Run goes: environment and library path, splash, options.
void InspectRun(Inspection& inspection, const LauncherSettings& settings, const std::u16string& jvm_library) {
  JavaLaunch launch;
  if (const std::optional<Failure> failure =
          PrepareLibraryPathAndEnvironment(inspection.context, settings, jvm_library, launch.options)) {
    inspection.messages.push_back(failure->Text());
    inspection.outcome = Outcome::kFailure;
    return;
  }
  InspectSplash(inspection, jvm_library);
  inspection.java_arguments = inspection.command_line_arguments;
  if (const std::optional<Failure> failure = AssembleJvmOptions(inspection.context, launch, inspection.java_arguments)) {
    inspection.messages.push_back(failure->Text());
    inspection.outcome = Outcome::kFailure;
  }
  for (const std::string& option : launch.options.Entries()) inspection.jvm_options.push_back(os::FromNarrow(option));
  // The sharing options depend on the cache folder, which preparing them would create: the
  // inspector names the step and leaves it be.
  if (ReadClassDataSharingAuto(*inspection.context.ini_path)) {
    inspection.not_checked.push_back(
        u"the class-data sharing options the launcher adds after these (Class Data Sharing=auto): they depend on "
        u"the application's archive in its per-user cache, which the inspector does not touch");
  }
  inspection.output = OutputAfterPictures(launch.output);
  inspection.java_command = JavaCommandFor(inspection, jvm_library);
}

void InspectRuntime(Inspection& inspection, const LauncherSettings& settings) {
  // The launcher's own sources, but no ask_user: the dialog is never shown here, only reported.
  RuntimeSources sources = StandardRuntimeSources(inspection.context);
  sources.ask_user = nullptr;
  RuntimeChoice choice;
  bool found = false;
  {
    SearchCollector collector(inspection.search);
    found = DiscoverRuntimeFrom(settings, sources, choice);
  }
  if (!found) {
    inspection.outcome = Outcome::kDialog;
    inspection.requirement = JreNotFoundMessage(settings.jvm_type, settings.minimum_version, settings.maximum_version);
    return;
  }
  inspection.jvm_library = choice.jvm_library_path;
  if (choice.hand_over) {
    inspection.outcome = Outcome::kHandOver;
    inspection.pair_product = settings.pair_product;
    return;
  }
  InspectRun(inspection, settings, choice.jvm_library_path);
}

void InspectStart(Inspection& inspection) {
  LauncherSettings settings;
  if (const std::optional<Failure> failure = ReadLauncherConfiguration(inspection.context, settings)) {
    if (!failure->IsSilent()) inspection.messages.push_back(failure->Text());
    inspection.outcome = Outcome::kFailure;
    return;
  }
  inspection.main_class = ReplaceAll(settings.main_class, u'/', u'.');
  if (!settings.service) {
    // Without a per-user folder there is no per-user file to read.
    inspection.per_user_file = PerUserSettingsPath(inspection.context.module_path, settings.product_name,
                                                   settings.product_code, false)
                                   .value_or(u"");
    inspection.per_user_file_exists = !inspection.per_user_file.empty() && NameExists(inspection.per_user_file);
  }
  // Read on every inspection, so that a value the launcher would ignore is named even when
  // the dialog is not reached.
  inspection.download_page = DownloadPageFor(*inspection.context.ini_path);
  bool forwards = false;
  inspection.single_instance = SingleInstanceRole(inspection, forwards);
  if (forwards) {
    inspection.outcome = Outcome::kForward;
    return;
  }
  if (settings.override_working_dir) {
    if (const auto folder = WorkingFolderOf(inspection.context.module_path)) os::SetCurrentDirectory(*folder);
  }
  InspectRuntime(inspection, settings);
}

}  // namespace

Inspection Inspect(const std::u16string& launcher_path, const std::vector<std::u16string>& arguments) {
  Inspection inspection;
  inspection.context = LaunchContextOf(launcher_path);
  inspection.ini_exists = inspection.context.ini_path && NameExists(*inspection.context.ini_path);
  inspection.command_line_arguments = LauncherArguments(launcher_path, arguments);
  {
    SettingsCollector collector(inspection.settings);
    InspectStart(inspection);
  }
  if (inspection.context.ini_path) inspection.findings = CheckIniFile(*inspection.context.ini_path);
  CheckValues(inspection);
  AddNotChecked(inspection);
  return inspection;
}

bool GoesAhead(Outcome outcome) {
  return outcome == Outcome::kLaunch || outcome == Outcome::kHandOver || outcome == Outcome::kForward;
}

std::u16string OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kLaunch: return u"launch";
    case Outcome::kHandOver: return u"hand-over";
    case Outcome::kForward: return u"forward";
    case Outcome::kDialog: return u"dialog";
    case Outcome::kFailure: return u"failure";
  }
  return {};
}

}  // namespace zev::inspect
