#include "tools/inspect/inspection.h"

#include <algorithm>

#include "config/ini_keys.h"
#include "config/launch_target.h"
#include "config/launcher_configuration.h"
#include "config/per_user_settings.h"
#include "config/settings_readers.h"
#include "instance/single_instance.h"
#include "jvm/java_entry.h"
#include "jvm/output_redirection.h"
#include "options/class_path.h"
#include "options/jvm_options.h"
#include "options/library_path.h"
#include "os/environment.h"
#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "os/files/profile.h"
#include "os/local_time.h"
#include "os/module.h"
#include "os/text.h"
#include "runtime/discovery.h"
#include "runtime/jre_not_found_dialog.h"
#include "sharing/runtime_facts.h"
#include "splash/splash.h"
#include "tools/inspect/class_file.h"
#include "tools/inspect/ini_encoding.h"
#include "util/command_quoting.h"
#include "util/path.h"
#include "util/split_string.h"
#include "util/strings.h"
#include "util/tokenizer.h"
#include "util/utf.h"

namespace zev::inspect {

namespace {

using ManifestEntries = std::vector<std::pair<std::string, std::string>>;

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
    lines_.push_back(
        {.source = StepSource(note.step, note.source),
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
std::vector<std::u16string> LauncherArguments(const std::u16string& launcher,
                                              const std::vector<std::u16string>& words) {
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
    case SplashPlan::Kind::kNone:
      return plan.image.empty() ? u"none configured" : u"none (the runtime has no splash library)";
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

// The launcher's options as java's own words: the class path as -cp (java -jar takes the jar
// alone), the module path as -p; the main module's root and sun.java.command the launcher
// adds are what java -m and java set themselves.
std::vector<std::u16string> JavaOptionWords(const Inspection& inspection, const LaunchTarget& target,
                                            const std::u16string& added_command) {
  constexpr std::u16string_view kClassPath = u"-Djava.class.path=";
  constexpr std::u16string_view kModulePath = u"--module-path=";
  std::vector<std::u16string> words;
  for (const std::u16string& option : inspection.jvm_options) {
    if (option == added_command || (target.form == MainForm::kModule && StartsWith(option, u"-Djdk.module.main=")))
      continue;
    if (StartsWith(option, kClassPath)) {
      if (target.form == MainForm::kJar) continue;
      words.push_back(u"-cp");
      words.push_back(option.substr(kClassPath.size()));
    } else if (StartsWith(option, kModulePath)) {
      words.push_back(u"-p");
      words.push_back(option.substr(kModulePath.size()));
    } else {
      words.push_back(option);
    }
  }
  return words;
}

// How the java command names the program: the main class, -jar and the jar, -m and the module.
std::vector<std::u16string> JavaProgramWords(const LaunchTarget& target) {
  switch (target.form) {
    case MainForm::kClass: return {target.ProgramName()};
    case MainForm::kJar: return {u"-jar", target.main_jar};
    case MainForm::kModule: return {u"-m", target.main_module};
  }
  return {};
}

// The same start through the runtime's own java program: the launcher's environment and
// working folder, its options in java's words, the program and the arguments.
JavaCommand JavaCommandFor(const Inspection& inspection, const std::u16string& jvm_library, const LaunchTarget& target,
                           const std::u16string& added_command) {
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
  for (std::u16string& word : JavaOptionWords(inspection, target, added_command))
    command.words.push_back(std::move(word));
  for (std::u16string& word : JavaProgramWords(target)) command.words.push_back(std::move(word));
  command.words.insert(command.words.end(), inspection.java_arguments.begin(), inspection.java_arguments.end());
  return command;
}

// The program's form and names, and what of the settings that name it is not used.
InspectedProgram ProgramOf(const LaunchTarget& target, const LauncherSettings& settings, bool class_path_beside_jar) {
  InspectedProgram program{.form = std::u16string(MainFormName(target.form)),
                           .name = target.ProgramName(),
                           .main_jar = target.main_jar,
                           .main_module = target.main_module};
  if (target.form == MainForm::kModule && !settings.main_class.empty()) {
    program.notes.push_back(u"Main Class is not used: Main Module names the program");
  }
  if (target.form == MainForm::kClass && !target.main_jar.empty()) {
    program.notes.push_back(
        u"the main jar leads the class path; its manifest is not applied (Main Class is set), as "
        u"with java -cp");
  }
  if (target.form == MainForm::kJar) {
    program.notes.push_back(
        u"the runtime applies the jar's manifest as for java -jar: Main-Class, "
        u"Launcher-Agent-Class, Add-Opens, Add-Exports, Enable-Native-Access");
    if (class_path_beside_jar) {
      program.notes.push_back(
          u"the class path holds more than the jar; java -jar takes the jar alone, so the java "
          u"command below leaves the rest out");
    }
  }
  return program;
}

// The options as the VM gets them, sun.java.command last (the sharing options, which the
// inspector leaves out, come before it); the one the launcher adds, in the JVM's narrow
// text as well, or empty when the configuration sets it.
std::u16string ReadOptions(Inspection& inspection, const StartPlan& plan) {
  JvmOptionList options = plan.launch.options;
  if (!plan.java_command_option.empty()) options.Append(plan.java_command_option);
  for (const std::string& option : options.Entries()) inspection.jvm_options.push_back(os::FromNarrow(option));
  return plan.java_command_option.empty() ? u"" : inspection.jvm_options.back();
}

bool ClassPathBesideJar(const Inspection& inspection, const LaunchTarget& target) {
  return std::any_of(
      inspection.jvm_options.begin(), inspection.jvm_options.end(), [&target](const std::u16string& option) {
        return StartsWith(option, u"-Djava.class.path=") && option != u"-Djava.class.path=" + target.main_jar;
      });
}

void AddNotChecked(Inspection& inspection) {
  const std::vector<std::u16string> always = {
      u"whether the VM accepts every option (only creating the VM tells)",
      u"whether the main class and its main method are on the class path (the runtime checks that as it starts)",
  };
  inspection.not_checked.insert(inspection.not_checked.begin(), always.begin(), always.end());
  if (inspection.outcome == Outcome::kLaunch && inspection.program.main_method.empty()) {
    inspection.not_checked.push_back(
        u"which main method the class has, whose class file the inspector could not read: a static or instance "
        u"main, with or without String[] (Java 25 and later take each; earlier runtimes only static main(String[]))");
  }
  if (inspection.native_splash) {
    inspection.not_checked.push_back(u"whether the runtime's splash library has every entry it needs");
  }
  if (inspection.program.form == u"jar" && !inspection.program.manifest_read) {
    inspection.not_checked.push_back(
        u"the attributes of the main jar's manifest, which the inspector could not read: "
        u"the runtime finds Main-Class there and applies what the manifest grants");
  }
  if (inspection.program.form == u"module") {
    inspection.not_checked.push_back(
        u"whether the module path holds the main module and what it requires, and "
        u"its descriptor's main class (the runtime resolves modules as it starts)");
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
      inspection.findings.push_back({.kind = IniFinding::Kind::kValue,
                                     .section = setting.section,
                                     .key = setting.key,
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
    problems.push_back(
        StartProblem(Kind::kIniName, u"", u"",
                     u"no INI file " + plan.context.ini_path.value_or(u"") + u", but " + plan.ini_in_other_case +
                         u" differs from that name only in letter case, "
                         u"which counts here: rename it to " +
                         std::u16string(FileNameOf(plan.context.ini_path.value_or(u""), kNativePathStyle))));
  }
  if (plan.ini_refusal != os::ProfileRefusal::kNone) {
    problems.push_back(StartProblem(Kind::kFileNotRead, u"", u"",
                                    plan.context.ini_path.value_or(u"") + u" " +
                                        std::u16string(os::DescribeProfileRefusal(plan.ini_refusal)) +
                                        u": the launcher reads it as empty, as if every setting were missing"));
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
    problems.push_back(
        StartProblem(Kind::kClassPathEntry, kSectionClassPath, kKeyClassPath, DescribeClassPathMiss(miss)));
  }
  for (const MissingFolder& folder : plan.missing_library_folders) {
    problems.push_back(
        StartProblem(Kind::kLibraryFolder, kSectionRuntime, kKeyLibraryPath,
                     u"the folder \"" + folder.written + u"\" does not exist (" + folder.expanded + u")"));
  }
  if (!plan.splash.image.empty() && !plan.splash_image_found && !plan.splash_suppressed) {
    problems.push_back(StartProblem(Kind::kSplashImage, kSectionDisplay, kKeySplashImage,
                                    u"the image does not exist where it is looked for: " + plan.splash_image_path +
                                        u" (a relative name is taken from the current folder as the splash shows)"));
  }
  return problems;
}

// The main class as the class files name it, in slash form: the configured one, the one the
// main jar's manifest names, or the class after "module/"; empty when only the runtime can
// tell (a module's descriptor, a jar without a readable manifest).
std::u16string MainClassOfFiles(const StartPlan& plan) {
  const LaunchTarget& target = plan.target;
  if (target.form == MainForm::kClass) return target.main_class;
  if (target.form == MainForm::kModule) {
    const size_t slash = target.main_module.find(u'/');
    return slash == std::u16string::npos ? u"" : ReplaceAll(target.main_module.substr(slash + 1), u'.', u'/');
  }
  for (const auto& [name, value] : ManifestAttributes(target.main_jar).value_or(ManifestEntries{})) {
    if (name == "Main-Class") return ReplaceAll(Utf8ToUtf16(value), u'.', u'/');
  }
  return {};
}

// Where the main class's files are looked for: the class path, then the module path, whose
// folders hold modular jars.
std::u16string ClassFileSearchPath(const StartPlan& plan) {
  std::u16string search = plan.launch.class_path;
  const std::u16string module_path =
      ExpandPathList(ReadModulePathSetting(*plan.context.ini_path), plan.context.module_path);
  const std::u16string separator(1, ListSeparatorOf(kNativePathStyle));
  for (const std::u16string& entry : SplitString(module_path, separator)) {
    search += entry + separator;
    ExpandClassPathEntry(WithTrailingSeparator(entry) + u"*.jar", u"", search);
  }
  return search;
}

// The main method the runtime of `release` would call on `main_class`, read from the class
// files of the class and those it extends, chosen as the launcher chooses (before 25 the
// static main(String[]), which the runtime's helper wants public; from 25 main(String[])
// before main(), static or instance, not private). Empty when a class file on the way
// cannot be read.
std::u16string MainMethodOfFiles(std::u16string_view search_path, const std::u16string& main_class, int32_t release) {
  const bool flexible = release >= kFlexibleMainRelease;
  const char* signatures[] = {"([Ljava/lang/String;)V", "()V"};
  for (const char* signature : signatures) {
    for (std::u16string name = main_class; !name.empty();) {
      if (name == u"java/lang/Object") break;  // declares no main
      const std::optional<std::string> bytes = FindClassFile(search_path, name);
      const std::optional<DeclaredMains> declared = bytes ? ReadDeclaredMains(*bytes) : std::nullopt;
      if (!declared) return {};
      const auto found =
          std::find_if(declared->mains.begin(), declared->mains.end(),
                       [signature](const DeclaredMains::Main& main) { return main.descriptor == signature; });
      if (found != declared->mains.end()) {
        const bool is_static = (found->access & 0x0008) != 0;
        const bool usable = flexible ? (found->access & 0x0002) == 0 : is_static && (found->access & 0x0001) != 0;
        if (!usable) break;
        return std::u16string(is_static ? u"static " : u"instance ") +
               (signature[1] == ')' ? u"main()" : u"main(String[])") + u" of " + ReplaceAll(name, u'/', u'.');
      }
      name = Utf8ToUtf16(declared->super_class);
    }
    if (!flexible) break;
  }
  return u"none declared by the class or its superclasses (the runtime then reports that it has no main method it can "
         u"call, unless an interface of it gives a default main, which the inspector does not read)";
}

// What the inspector reads of the program's files: the main method, the main jar's manifest.
void ReadProgramFiles(Inspection& inspection) {
  const StartPlan& plan = inspection.plan;
  InspectedProgram& program = inspection.program;
  if (!plan.target.main_jar.empty()) {
    program.manifest_applied = plan.target.form == MainForm::kJar;
    const std::optional<ManifestEntries> manifest = ManifestAttributes(plan.target.main_jar);
    program.manifest_read = manifest.has_value();
    for (const auto& [name, value] : manifest.value_or(ManifestEntries{})) {
      for (const char* applied :
           {"Main-Class", "Launcher-Agent-Class", "Add-Opens", "Add-Exports", "Enable-Native-Access"}) {
        if (name == applied) program.manifest.push_back(Utf8ToUtf16(name + ": " + value));
      }
    }
  }
  const std::u16string main_class = MainClassOfFiles(plan);
  if (main_class.empty()) return;
  const int32_t release = ReadRuntimeFacts(plan.runtime.jvm_library_path).feature_version;
  program.main_method = MainMethodOfFiles(ClassFileSearchPath(plan), main_class, release);
}

// Single instance without secondaryMain: later starts then wait until the first instance
// ends, which an application with a single-instance mechanism of its own never wants.
void AdviseOnSecondaryMain(Inspection& inspection) {
  const StartPlan& plan = inspection.plan;
  if (!plan.single_instance_wanted || !plan.options_assembled) return;
  const std::optional<std::string> bytes = FindClassFile(ClassFileSearchPath(plan), MainClassOfFiles(plan));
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
  const std::optional<std::string> bytes = FindClassFile(ClassFileSearchPath(plan), MainClassOfFiles(plan));
  if (!bytes) return {};
  const std::string name = Utf16ToModifiedUtf8(method);
  const std::optional<bool> array_form = HasStaticMethod(*bytes, name, {"([Ljava/lang/String;)V"});
  if (!array_form) return {};
  if (*array_form) return u"(String[])";
  return HasStaticMethod(*bytes, name, {"()V"}).value_or(false) ? u"()" : u"none";
}

// `main_class`: dotted, or "the main class" when only the runtime can name it.
std::u16string StopRequestText(const std::u16string& main_class, const ServiceInspection& service) {
  const std::u16string exits = u"a stop request calls System.exit(0), which runs the shutdown hooks";
  const std::u16string method = main_class + u"." + service.stop_method;
  std::u16string text;
  if (service.stop_method.empty()) {
    text = exits;
  } else if (service.stop_form.empty()) {
    text = u"a stop request calls " + method + u"(String[]) or " + service.stop_method +
           u"() when the main class has it, else System.exit(0)";
  } else if (service.stop_form == u"none") {
    text = exits + u" (" + main_class + u" has no static " + service.stop_method + u" in its class file)";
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
    flag(kKeyOverrideWorkingDir,
         u"a service starts in the system folder: without Yes here, relative paths (the "
         u"output files, what the program opens) are taken from there");
  }
  const OutputSettings output = ReadOutputSettings(*inspection.context.ini_path);
  if (output.output_file.empty()) {
    flag(kKeyOutputFile,
         u"a service has no console: without an output file, what the program writes to "
         u"System.out is lost");
  }
  if (output.error_file.empty()) {
    flag(kKeyErrorFile,
         u"a service has no console: without an error file, what the program writes to System.err "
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
  const std::u16string files_class = ReplaceAll(MainClassOfFiles(plan), u'/', u'.');
  const std::u16string main_class = files_class.empty() ? u"the main class" : files_class;
  service.stop_request = StopRequestText(main_class, service);
  if (!stop.method.empty() && service.stop_form.empty()) {
    inspection.not_checked.push_back(u"whether " + main_class + u" has the stop method " + stop.method +
                                     u": its class file was not found on the class path or could not be read");
  }
  if (service.stop_form == u"none") {
    inspection.findings.push_back(StartProblem(
        IniFinding::Kind::kService, kSectionApplication, kKeyServiceStopMethod,
        main_class + u" has no static " + stop.method + u"(String[]) or " + stop.method +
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
  inspection.app_user_model_id = AppIdentityText(plan.app_identity);
  if (!plan.settings_read) return;
  const LauncherSettings& settings = plan.settings;
  inspection.main_class = ReplaceAll(plan.target.main_class, u'/', u'.');
  if (!settings.service) {
    // Without a per-user folder there is no per-user file to read.
    inspection.per_user_file =
        PerUserSettingsPath(inspection.context.module_path, settings.product_name, settings.product_code, false)
            .value_or(u"");
    inspection.per_user_file_exists = !inspection.per_user_file.empty() && os::NameExists(inspection.per_user_file);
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
  const std::u16string added_command = ReadOptions(inspection, plan);
  inspection.program = ProgramOf(plan.target, settings, ClassPathBesideJar(inspection, plan.target));
  if (!plan.options_assembled) return;
  // The sharing options depend on the cache folder, which preparing them would create: the
  // inspector names the step and leaves it be.
  if (plan.class_data_sharing) {
    inspection.not_checked.push_back(
        u"the class-data sharing options the launcher adds after these (Class Data Sharing=auto): they depend on "
        u"the application's archive in its per-user cache, which the inspector does not touch");
  }
  inspection.output = OutputAfterPictures(plan.launch.output);
  inspection.java_command = JavaCommandFor(inspection, plan.runtime.jvm_library_path, plan.target, added_command);
}

}  // namespace

std::u16string LauncherKindName(MessageSink sink) {
  switch (sink) {
    case MessageSink::kMessageBoxes: return u"gui";
    case MessageSink::kConsole: return u"console";
    case MessageSink::kEventLog: return u"service";
    case MessageSink::kStandardError: break;
  }
  return u"linux";
}

std::u16string LauncherKindText(MessageSink sink) {
  switch (sink) {
    case MessageSink::kMessageBoxes: return u"the GUI launcher: messages in message boxes, the dialogs shown";
    case MessageSink::kConsole:
      return u"the console launcher: messages on standard error, the JRE-not-found and exception dialogs not shown";
    case MessageSink::kEventLog:
      return u"a service under the service control manager: messages in the event log, no dialogs";
    case MessageSink::kStandardError: break;
  }
  return u"the Linux launcher: messages on standard error, no dialogs";
}

Inspection Inspect(const std::u16string& launcher_path, const std::vector<std::u16string>& arguments) {
  Inspection inspection;
  // The launcher finds its own path resolved: ./app, dir/../app and a link to it are the
  // launcher itself, and its single-instance name is that path's.
  inspection.context = LaunchContextOf(os::ModulePathOf(launcher_path).value_or(launcher_path));
  inspection.ini_exists = inspection.context.ini_path && os::NameExists(*inspection.context.ini_path);
  inspection.command_line_arguments = LauncherArguments(inspection.context.module_path, arguments);
  {
    SettingsCollector settings(inspection.settings);
    SearchCollector search(inspection.search);
    LookOnlyParts parts;
    inspection.plan =
        PlanStart(StartMode::kInspect, inspection.context, inspection.command_line_arguments, parts.Parts());
  }
  ReadPlan(inspection);
  inspection.findings = StartProblems(inspection.plan);
  if (inspection.context.ini_path) {
    for (IniFinding& finding : CheckIniFile(*inspection.context.ini_path))
      inspection.findings.push_back(std::move(finding));
  }
  CheckValues(inspection);
  if (inspection.plan.options_assembled) ReadProgramFiles(inspection);
  InspectService(inspection);
  AddNotChecked(inspection);
  AdviseOnSecondaryMain(inspection);
  AdviseOnEncoding(inspection);
  return inspection;
}

}  // namespace zev::inspect
