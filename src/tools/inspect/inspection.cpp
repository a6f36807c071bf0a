#include "tools/inspect/inspection.h"

#include "config/ini_keys.h"
#include "config/launcher_configuration.h"
#include "config/per_user_settings.h"
#include "config/settings_readers.h"
#include "instance/single_instance.h"
#include "jvm/output_redirection.h"
#include "options/jvm_options.h"
#include "options/library_path.h"
#include "os/environment.h"
#include "os/file_system.h"
#include "os/folders.h"
#include "os/local_time.h"
#include "os/module.h"
#include "os/text.h"
#include "runtime/discovery.h"
#include "runtime/jre_not_found_dialog.h"
#include "splash/splash.h"
#include "tools/inspect/class_file.h"
#include "tools/inspect/ini_encoding.h"
#include "util/command_quoting.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/tokenizer.h"
#include "util/utf.h"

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
                      .candidate = true,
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

std::u16string SingleInstanceText(const StartPlan& plan) {
  if (!plan.single_instance_wanted) return u"off";
  switch (plan.instance_role) {
    case InstanceRole::kOff: return u"asked for, but this start would run as an ordinary launcher";
    case InstanceRole::kFirst: return u"no first instance is running: this start would be the first";
    case InstanceRole::kLater:
      return plan.outcome == Outcome::kForward
                 ? u"a first instance is running: this start would hand its arguments to it"
                 : u"a first instance is running, but this start could not hand its arguments to it: " +
                       std::u16string(DescribeSingleInstanceProblem(plan.instance_problem));
  }
  return {};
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

std::u16string SplashOf(const StartPlan& plan) {
  if (plan.splash_suppressed) return u"none (-nosplash)";
  if (!plan.splash.image.empty() && !plan.splash_image_found) {
    return u"none: the image does not exist (looked for " + plan.splash_image_path + u")";
  }
  return SplashText(plan.splash);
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
  command.environment = {{u"ZEV_APP_DIR", AppFolderVariableValue(inspection.context.launcher_folder)},
                         {u"ZEV_JVM_PATH", jvm_library},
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
      u"whether the VM accepts every option (only creating the VM tells)",
      u"whether the main class and its main method are on the class path (the runtime checks that as it starts)",
  };
  inspection.not_checked.insert(inspection.not_checked.begin(), always.begin(), always.end());
  if (inspection.native_splash) {
    inspection.not_checked.push_back(u"whether the runtime's splash library has every entry it needs");
  }
}

// "Download URL" is read only when the dialog is about to appear; a value the launcher would
// ignore is named all the same, since that is when nobody is there to notice.
void CheckDownloadUrl(Inspection& inspection) {
  if (!inspection.context.ini_path) return;
  for (const InspectedSetting& setting : inspection.settings) {
    if (setting.key == kKeyDownloadUrl) return;  // read by the plan: CheckValues judges it
  }
  for (IniFinding& finding :
       CheckValue(kSectionRuntime, kKeyDownloadUrl, ReadDownloadUrl(*inspection.context.ini_path))) {
    inspection.findings.push_back(std::move(finding));
  }
}

void CheckValues(Inspection& inspection) {
  CheckDownloadUrl(inspection);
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

// The inspector's own parts: the probe leaves its guard without objects, no splash is
// shown, and the JVM library's entry points are not used.
struct LookOnlyParts {
  SingleInstanceGuard instance;
  SplashState splash;
  JvmEntryPoints jvm_entries;
  StartParts Parts() { return {instance, splash, jvm_entries}; }
};

IniFinding StartProblem(IniFinding::Kind kind, std::u16string_view section, std::u16string_view key,
                       std::u16string text) {
  return {.kind = kind, .section = std::u16string(section), .key = std::u16string(key), .text = std::move(text)};
}

// What the start runs into that the launcher reports only in its trace.
std::vector<IniFinding> StartProblems(const StartPlan& plan) {
  using Kind = IniFinding::Kind;
  std::vector<IniFinding> problems;
  if (!plan.ini_in_other_case.empty()) {
    problems.push_back(StartProblem(Kind::kIniName, u"", u"",
                                    u"no INI file " + plan.context.ini_path.value_or(u"") + u", but " +
                                        plan.ini_in_other_case + u" differs from that name only in letter case, "
                                        u"which counts here: rename it to " +
                                        std::u16string(FileNameOf(plan.context.ini_path.value_or(u""), kNativePathStyle))));
  }
  const LauncherSettings& settings = plan.settings;
  if (plan.version_limits_contradict) {
    problems.push_back(
        StartProblem(Kind::kVersionLimits, kSectionRuntime, kKeyMinimumVersion, DescribeContradictingLimits(settings)));
  }
  if (plan.runtime_outside_limits) {
    const bool remembered = plan.runtime.found_by == DiscoveryStep::kStoredRuntime;
    problems.push_back(StartProblem(Kind::kRuntimeVersion, remembered ? kSectionRuntime : u"",
                                    remembered ? kKeyJrePath : u"", DescribeRuntimeOutsideLimits(plan)));
  }
  for (const ClassPathMiss& miss : plan.launch.class_path_misses) {
    problems.push_back(StartProblem(Kind::kClassPathEntry, kSectionClassPath, kKeyClassPath, DescribeClassPathMiss(miss)));
  }
  for (const MissingFolder& folder : plan.missing_library_folders) {
    problems.push_back(StartProblem(Kind::kLibraryFolder, kSectionRuntime, kKeyLibraryPath,
                                    u"the folder \"" + folder.written + u"\" does not exist (" + folder.expanded + u")"));
  }
  if (!plan.splash.image.empty() && !plan.splash_image_found && !plan.splash_suppressed) {
    problems.push_back(StartProblem(Kind::kSplashImage, kSectionDisplay, kKeySplashImage,
                                    u"the image does not exist where it is looked for: " + plan.splash_image_path +
                                        u" (a relative name is taken from the current folder as the splash shows)"));
  }
  return problems;
}

// Single instance without secondaryMain: later starts then wait until the first instance
// ends, which an application with a single-instance mechanism of its own never wants.
void AdviseOnSecondaryMain(Inspection& inspection) {
  const StartPlan& plan = inspection.plan;
  if (!plan.single_instance_wanted || !plan.options_assembled) return;
  const std::optional<std::string> bytes = FindClassFile(plan.launch.class_path, plan.settings.main_class);
  const std::optional<bool> has = bytes ? HasSecondaryMain(*bytes) : std::nullopt;
  if (!has) {
    inspection.not_checked.push_back(u"whether " + inspection.main_class +
                                     u" has a secondaryMain for single instance: its class file was not found on the "
                                     u"class path or could not be read");
    return;
  }
  if (*has) return;
  inspection.findings.push_back(StartProblem(
      IniFinding::Kind::kSingleInstance, kSectionApplication, kKeySingleInstance,
      inspection.main_class + u" has no static secondaryMain(String[]) returning void or int: a later start "
                              u"waits until the first instance ends. An application with a single-instance "
                              u"mechanism of its own must not set this key"));
}

// Windows reads an INI file without a byte-order mark in the ANSI code page; Notepad saves
// UTF-8 without one.
void AdviseOnEncoding(Inspection& inspection) {
  if (kNativePathStyle != PathStyle::kWindows || !inspection.context.ini_path) return;
  const std::optional<std::u16string> key = KeyReadInAnsiCodePage(*inspection.context.ini_path);
  if (!key || LauncherSelectsUtf8(inspection.context.module_path)) return;
  inspection.findings.push_back(StartProblem(
      IniFinding::Kind::kEncoding, u"", *key,
      u"the file has no byte-order mark and holds UTF-8 text: the launcher reads it in the ANSI code page, so "
      u"this value and the others beyond ASCII read wrong. Save it as UTF-16 with a byte-order mark (\"Unicode\" "
      u"in Notepad) or in the ANSI code page"));
}

constexpr bool kWindowsTarget = kNativePathStyle == PathStyle::kWindows;

// The form of the stop method the main class's class file declares, the launcher's order:
// (String[]) first. Empty when its class file cannot be read.
std::u16string StopMethodForm(const StartPlan& plan, const std::u16string& method) {
  if (!plan.options_assembled) return {};
  const std::optional<std::string> bytes = FindClassFile(plan.launch.class_path, plan.settings.main_class);
  if (!bytes) return {};
  const std::string name = Utf16ToModifiedUtf8(method);
  const std::optional<bool> array_form = HasStaticMethod(*bytes, name, {"([Ljava/lang/String;)V"});
  if (!array_form) return {};
  if (*array_form) return u"(String[])";
  return HasStaticMethod(*bytes, name, {"()V"}).value_or(false) ? u"()" : u"none";
}

std::u16string StopRequestText(const Inspection& inspection, const ServiceInspection& service) {
  const std::u16string exits = u"a stop request calls System.exit(0), which runs the shutdown hooks";
  const std::u16string method = inspection.main_class + u"." + service.stop_method;
  std::u16string text;
  if (service.stop_method.empty()) {
    text = exits;
  } else if (service.stop_form.empty()) {
    text = u"a stop request calls " + method + u"(String[]) or " + service.stop_method +
           u"() when the main class has it, else System.exit(0)";
  } else if (service.stop_form == u"none") {
    text = exits + u" (" + inspection.main_class + u" has no static " + service.stop_method + u" in its class file)";
  } else {
    text = u"a stop request calls " + method + service.stop_form + u" (found in its class file)";
  }
  return text + u"; the program then has " + ToDecimalUnsigned(service.stop_timeout_seconds) +
         u" s (Service Stop Timeout) to end before the launcher ends it";
}

// A service under the Windows service control manager starts in the system folder and has
// no console: what it lacks for that is named. (systemd takes the working folder from the
// unit and the output into its journal.)
void FlagWhatAServiceLacks(Inspection& inspection) {
  if (!kWindowsTarget) return;
  const auto flag = [&](std::u16string_view key, std::u16string text) {
    inspection.findings.push_back(StartProblem(IniFinding::Kind::kService, kSectionApplication, key, std::move(text)));
  };
  const LauncherSettings& settings = inspection.plan.settings;
  if (!settings.override_working_dir) {
    flag(kKeyOverrideWorkingDir, u"a service starts in the system folder: without Yes here, relative paths (the "
                                 u"output files, what the program opens) are taken from there");
  }
  const OutputSettings output = ReadOutputSettings(*inspection.context.ini_path);
  if (output.output_file.empty()) {
    flag(kKeyOutputFile, u"a service has no console: without an output file, what the program writes to "
                         u"System.out is lost");
  }
  if (output.error_file.empty()) {
    flag(kKeyErrorFile, u"a service has no console: without an error file, what the program writes to System.err "
                        u"(the runtime's own reports among it) is lost");
  }
}

// What the service manager would see of a service, and what it lacks.
void InspectService(Inspection& inspection) {
  const StartPlan& plan = inspection.plan;
  if (!plan.settings_read || !plan.settings.service || !inspection.context.ini_path) return;
  const ServiceStopSettings stop = ReadServiceStopSettings(*inspection.context.ini_path);
  ServiceInspection service{.stop_method = stop.method, .stop_timeout_seconds = stop.timeout_seconds};
  if (!stop.method.empty()) service.stop_form = StopMethodForm(plan, stop.method);
  service.stop_request = StopRequestText(inspection, service);
  if (!stop.method.empty() && service.stop_form.empty()) {
    inspection.not_checked.push_back(u"whether " + inspection.main_class + u" has the stop method " + stop.method +
                                     u": its class file was not found on the class path or could not be read");
  }
  if (service.stop_form == u"none") {
    inspection.findings.push_back(StartProblem(
        IniFinding::Kind::kService, kSectionApplication, kKeyServiceStopMethod,
        inspection.main_class + u" has no static " + stop.method + u"(String[]) or " + stop.method +
            u"() returning void: a stop request under the service control manager calls System.exit(0) instead"));
  }
  inspection.service = std::move(service);
  FlagWhatAServiceLacks(inspection);
}

// What the plan says, in the inspection's terms.
void ReadPlan(Inspection& inspection) {
  const StartPlan& plan = inspection.plan;
  inspection.outcome = plan.outcome;
  for (const PlannedMessage& message : plan.messages) inspection.messages.push_back(message.failure.Text());
  if (!plan.settings_read) return;
  const LauncherSettings& settings = plan.settings;
  inspection.main_class = ReplaceAll(settings.main_class, u'/', u'.');
  if (!settings.service) {
    // Without a per-user folder there is no per-user file to read.
    inspection.per_user_file =
        PerUserSettingsPath(inspection.context.module_path, settings.product_name, settings.product_code, false)
            .value_or(u"");
    inspection.per_user_file_exists = !inspection.per_user_file.empty() && NameExists(inspection.per_user_file);
  }
  inspection.single_instance = SingleInstanceText(plan);
  if (plan.outcome == Outcome::kDialog) {
    inspection.requirement = plan.dialog_message;
    inspection.download_page = plan.download_page;
  }
  if (!plan.runtime_found) return;
  inspection.jvm_library = plan.runtime.jvm_library_path;
  if (plan.outcome == Outcome::kHandOver) inspection.pair_product = settings.pair_product;
  if (!plan.environment_prepared) return;
  inspection.splash = SplashOf(plan);
  inspection.native_splash = !plan.splash_suppressed && plan.splash.kind == SplashPlan::Kind::kNative;
  if (!plan.jvm_library_loaded) return;
  inspection.java_arguments = plan.java_arguments;
  for (const std::string& option : plan.launch.options.Entries()) inspection.jvm_options.push_back(os::FromNarrow(option));
  if (!plan.options_assembled) return;
  // The sharing options depend on the cache folder, which preparing them would create: the
  // inspector names the step and leaves it be.
  if (plan.class_data_sharing) {
    inspection.not_checked.push_back(
        u"the class-data sharing options the launcher adds after these (Class Data Sharing=auto): they depend on "
        u"the application's archive in its per-user cache, which the inspector does not touch");
  }
  inspection.output = OutputAfterPictures(plan.launch.output);
  inspection.java_command = JavaCommandFor(inspection, plan.runtime.jvm_library_path);
}

}  // namespace

Inspection Inspect(const std::u16string& launcher_path, const std::vector<std::u16string>& arguments) {
  Inspection inspection;
  // The launcher finds its own path resolved: ./app, dir/../app and a link to it are the
  // launcher itself, and its single-instance name is that path's.
  inspection.context = LaunchContextOf(os::ModulePathOf(launcher_path).value_or(launcher_path));
  inspection.ini_exists = inspection.context.ini_path && NameExists(*inspection.context.ini_path);
  inspection.command_line_arguments = LauncherArguments(inspection.context.module_path, arguments);
  {
    SettingsCollector settings(inspection.settings);
    SearchCollector search(inspection.search);
    LookOnlyParts parts;
    inspection.plan = PlanStart(StartMode::kInspect, inspection.context, inspection.command_line_arguments, parts.Parts());
  }
  ReadPlan(inspection);
  inspection.findings = StartProblems(inspection.plan);
  if (inspection.context.ini_path) {
    for (IniFinding& finding : CheckIniFile(*inspection.context.ini_path)) inspection.findings.push_back(std::move(finding));
  }
  CheckValues(inspection);
  InspectService(inspection);
  AddNotChecked(inspection);
  AdviseOnSecondaryMain(inspection);
  AdviseOnEncoding(inspection);
  return inspection;
}

}  // namespace zev::inspect
