#include "tools/inspect/report.h"

#include "os/text.h"
#include "tools/inspect/json_writer.h"
#include "util/command_quoting.h"
#include "util/path.h"
#include "util/strings.h"

namespace zev::inspect {

namespace {

constexpr bool kWindows = kNativePathStyle == PathStyle::kWindows;

std::u16string Quote(std::u16string_view word) { return kWindows ? QuoteWindowsArgument(word) : QuotePosixWord(word); }

std::u16string Heading(std::u16string_view title) { return u"\n== " + std::u16string(title) + u"\n"; }

std::u16string FindingKind(IniFinding::Kind kind) {
  switch (kind) {
    case IniFinding::Kind::kUnknownSection: return u"unknown section";
    case IniFinding::Kind::kUnknownKey: return u"unknown key";
    case IniFinding::Kind::kWrongSection: return u"wrong section";
    case IniFinding::Kind::kRepeated: return u"repeated";
    case IniFinding::Kind::kValue: return u"value";
    case IniFinding::Kind::kIniName: return u"INI file name";
    case IniFinding::Kind::kFileNotRead: return u"file not read";
    case IniFinding::Kind::kVersionLimits: return u"version limits";
    case IniFinding::Kind::kRuntimeVersion: return u"runtime version";
    case IniFinding::Kind::kClassPathEntry: return u"class path entry";
    case IniFinding::Kind::kLibraryFolder: return u"library folder";
    case IniFinding::Kind::kSplashImage: return u"splash image";
    case IniFinding::Kind::kSingleInstance: return u"single instance";
    case IniFinding::Kind::kEncoding: return u"encoding";
    case IniFinding::Kind::kService: return u"service";
  }
  return {};
}

std::u16string FindingText(const IniFinding& finding) {
  std::u16string where = finding.section.empty() ? u"" : u"[" + finding.section + u"]";
  if (!finding.key.empty()) where += (where.empty() ? u"" : u" ") + finding.key;
  std::u16string line = u"  " + std::u16string(finding.IsAdvice() ? u"advice, " : u"") + FindingKind(finding.kind) +
                        u": " + (where.empty() ? u"" : where + u": ") + finding.text;
  if (!finding.suggestion.empty()) line += u" (did you mean " + finding.suggestion + u"?)";
  return line + u"\n";
}

std::u16string RuntimeFetchVerdict(const FetchPlan& fetch) {
  switch (fetch.decision) {
    case FetchDecision::kNotConfigured: return {};
    case FetchDecision::kIgnored: return u"the keys are ignored";
    case FetchDecision::kUseStored: return u"the runtime fetched before would be used, without a question";
    case FetchDecision::kAsk: return u"the start would ask whether to fetch the runtime (nothing was fetched here)";
  }
  return {};
}

// What main the verdict names: the class's, or that of the class the jar or module names.
std::u16string ProgramCalled(const InspectedProgram& program) {
  if (program.form == u"jar") return u"main called of the class the manifest of " + program.name + u" names";
  if (program.form == u"module" && program.name.find(u'/') == std::u16string::npos) {
    return u"main called of the class the descriptor of module " + program.name + u" names";
  }
  const std::u16string name =
      program.form == u"module" ? program.name.substr(program.name.find(u'/') + 1) : program.name;
  return name + u".main called";
}

std::u16string VerdictText(const Inspection& inspection) {
  switch (inspection.outcome) {
    case Outcome::kLaunch:
      return u"the launch would go ahead: the VM would be created and " + ProgramCalled(inspection.program);
    case Outcome::kHandOver: return u"the start would be handed over to the paired launcher " + inspection.pair_product;
    case Outcome::kForward: return u"the arguments would be handed to the running first instance";
    case Outcome::kDialog:
      if (inspection.plan.message_sink != MessageSink::kMessageBoxes) {
        return u"no runtime qualifies: the launcher would write the dialog's message and the download page to "
               u"standard error and end with -1";
      }
      return u"no runtime qualifies: the JRE-not-found dialog would appear";
    case Outcome::kFailure: return u"the start would fail";
  }
  return {};
}

void AppendSettings(const Inspection& inspection, bool all_settings, std::u16string& text) {
  text += Heading(u"settings");
  int32_t left_out = 0;
  for (const InspectedSetting& setting : inspection.settings) {
    if (!all_settings && setting.source == SettingSource::kNowhere) {
      ++left_out;
      continue;
    }
    text += u"  [" + setting.section + u"] " + setting.key + u" = \"" + setting.value + u"\"  (" + SourceName(setting) +
            u")\n";
  }
  if (left_out > 0) text += u"  (" + os::FromNarrow(std::to_string(left_out)) + u" more not set; --all lists them)\n";
  text += Heading(u"problems in the INI file");
  if (inspection.findings.empty()) text += u"  none\n";
  for (const IniFinding& finding : inspection.findings) text += FindingText(finding);
}

void AppendSearch(const Inspection& inspection, std::u16string& text) {
  text += Heading(u"runtime search");
  for (const SearchLine& line : inspection.search) {
    if (!line.candidate) {
      text += u"  " + line.source + u": " + line.reason + u"\n";
      continue;
    }
    text += u"  " + std::u16string(line.taken ? u"+ " : u"- ") + line.folder + u"  " + line.version + u" " + line.kind +
            (line.vendor.empty() ? u"" : u" " + line.vendor) + (line.library.empty() ? u"" : u"  " + line.library) +
            u"  (" + line.source + u": " + line.reason + u")\n";
  }
  if (!inspection.jvm_library.empty()) text += u"  chosen: " + inspection.jvm_library + u"\n";
  if (inspection.outcome == Outcome::kDialog) {
    text += u"  the JRE-not-found dialog would say: " + inspection.requirement + u"\n";
    text += u"  its link would open: " + inspection.download_page + u"\n";
  }
}

// The fetch step, once discovery reached it with the keys set.
void AppendRuntimeFetch(const Inspection& inspection, std::u16string& text) {
  const FetchPlan& fetch = inspection.plan.runtime_fetch;
  if (!fetch.Configured()) return;
  text += Heading(u"runtime fetched on consent");
  text += u"  " + RuntimeFetchVerdict(fetch) + (fetch.reason.empty() ? u"" : u" (" + fetch.reason + u")") + u"\n";
  text += u"  address: " + fetch.url + u"\n";
  if (fetch.decision == FetchDecision::kIgnored) return;
  text += u"  SHA-256: " + fetch.sha256 + u"\n";
  text += u"  at most: " + ToDecimalUnsigned(fetch.bound) + u" bytes" +
          (fetch.size ? u"" : u" (no Runtime Archive Size)") + u"\n";
  text += u"  store folder: " + fetch.folder + u"\n";
  text += u"  already there: " + std::u16string(fetch.decision == FetchDecision::kUseStored ? u"yes" : u"no") + u"\n";
}

void WriteRuntimeFetch(const Inspection& inspection, JsonWriter& json) {
  const FetchPlan& fetch = inspection.plan.runtime_fetch;
  json.Key(u"runtime_fetch");
  if (!fetch.Configured()) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Field(u"decision", std::u16string(FetchDecisionName(fetch.decision)));
  json.Field(u"reason", fetch.reason);
  json.Field(u"url", fetch.url);
  json.Field(u"sha256", fetch.sha256);
  json.Field(u"bound", ToDecimalUnsigned(fetch.bound));
  json.Field(u"store_folder", fetch.folder);
  json.Field(u"stored", fetch.decision == FetchDecision::kUseStored);
  json.Field(u"would_ask", fetch.decision == FetchDecision::kAsk);
  json.EndObject();
}

void AppendList(std::u16string_view title, const std::vector<std::u16string>& items, std::u16string& text) {
  text += Heading(title);
  if (items.empty()) text += u"  (none)\n";
  for (const std::u16string& item : items) text += u"  " + item + u"\n";
}

void AppendStart(const Inspection& inspection, std::u16string& text) {
  text += Heading(u"start");
  const InspectedProgram& program = inspection.program;
  text += u"  program: " + program.form + u" " + program.name + u"\n";
  if (!inspection.main_class.empty()) text += u"  main class: " + inspection.main_class + u"\n";
  if (!program.main_jar.empty()) text += u"  main jar: " + program.main_jar + u"\n";
  if (!program.main_module.empty()) text += u"  main module: " + program.main_module + u"\n";
  if (!program.main_method.empty()) text += u"  main method: " + program.main_method + u"\n";
  for (const std::u16string& attribute : program.manifest) {
    text += u"  manifest: " + attribute +
            (program.manifest_applied ? u" (applied by the runtime)" : u" (not applied)") + u"\n";
  }
  for (const std::u16string& note : program.notes) text += u"  note: " + note + u"\n";
  text += u"  output file: " +
          (inspection.output.output_file.empty() ? u"(the console)" : inspection.output.output_file) +
          (inspection.output.output_append ? u" (appended to)" : u"") + u"\n";
  text += u"  error file: " + (inspection.output.error_file.empty() ? u"(the console)" : inspection.output.error_file) +
          (inspection.output.error_append ? u" (appended to)" : u"") + u"\n";
  text += u"  splash: " + inspection.splash + u"\n";
  text += u"  App User Model ID: " + inspection.app_user_model_id + u"\n";
  AppendList(u"JVM options", inspection.jvm_options, text);
  AppendList(u"Java arguments", inspection.java_arguments, text);
  if (inspection.java_command) text += Heading(u"the same start with java") + JavaCommandText(*inspection.java_command);
}

// The service manager's view: the one of the target this inspector belongs to first.
std::u16string ServiceText(const ServiceInspection& service) {
  const std::u16string windows =
      u"  under the Windows service control manager: START_PENDING while the runtime is "
      u"found and loaded, RUNNING when main is called; " +
      service.stop_request + u"\n";
  const std::u16string linux =
      u"  under systemd (Type=notify, NOTIFY_SOCKET set): READY=1 when main is called, "
      u"STOPPING=1 when the VM ends; SIGTERM runs the shutdown hooks and ends with 143\n";
  return Heading(u"service") + (kWindows ? windows : linux);
}

void WriteService(const Inspection& inspection, JsonWriter& json) {
  json.Key(u"service");
  if (!inspection.service) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Field(u"stop_method", inspection.service->stop_method);
  json.Field(u"stop_form", inspection.service->stop_form);
  json.Field(u"stop_timeout", static_cast<int64_t>(inspection.service->stop_timeout_seconds));
  json.Field(u"stop_request", inspection.service->stop_request);
  json.EndObject();
}

void WriteSettings(const Inspection& inspection, JsonWriter& json) {
  json.Key(u"settings");
  json.BeginArray();
  for (const InspectedSetting& setting : inspection.settings) {
    json.BeginObject();
    json.Field(u"section", setting.section);
    json.Field(u"key", setting.key);
    json.Field(u"value", setting.value);
    json.Field(u"source", SourceName(setting));
    json.Field(u"file", setting.file);
    json.EndObject();
  }
  json.EndArray();
  json.Key(u"problems");
  json.BeginArray();
  for (const IniFinding& finding : inspection.findings) {
    json.BeginObject();
    json.Field(u"kind", FindingKind(finding.kind));
    json.Field(u"section", finding.section);
    json.Field(u"key", finding.key);
    json.Field(u"text", finding.text);
    json.Field(u"suggestion", finding.suggestion);
    json.Field(u"advice", finding.IsAdvice());
    json.EndObject();
  }
  json.EndArray();
}

void WriteSearch(const Inspection& inspection, JsonWriter& json) {
  json.Key(u"runtime_search");
  json.BeginArray();
  for (const SearchLine& line : inspection.search) {
    json.BeginObject();
    json.Field(u"source", line.source);
    json.Field(u"folder", line.folder);
    json.Field(u"version", line.version);
    json.Field(u"kind", line.kind);
    json.Field(u"vendor", line.vendor);
    json.Field(u"library", line.library);
    json.Field(u"taken", line.taken);
    json.Field(u"reason", line.reason);
    json.EndObject();
  }
  json.EndArray();
  json.Field(u"jvm_library", inspection.jvm_library);
  json.Field(u"pair_product", inspection.pair_product);
  json.Field(u"dialog_message", inspection.requirement);
  json.Field(u"download_url", inspection.download_page);
}

void WriteProgram(const InspectedProgram& program, JsonWriter& json) {
  json.Key(u"program");
  json.BeginObject();
  json.Field(u"form", program.form);
  json.Field(u"name", program.name);
  json.Field(u"main_jar", program.main_jar);
  json.Field(u"main_module", program.main_module);
  json.Field(u"notes", program.notes);
  json.Field(u"main_method", program.main_method);
  json.Field(u"manifest", program.manifest);
  json.Field(u"manifest_applied", program.manifest_applied);
  json.EndObject();
}

void WriteJavaCommand(const Inspection& inspection, JsonWriter& json) {
  json.Key(u"java_command");
  if (!inspection.java_command) {
    json.Null();
    return;
  }
  const JavaCommand& command = *inspection.java_command;
  json.BeginObject();
  json.Field(u"working_folder", command.working_folder);
  json.Key(u"environment");
  json.BeginObject();
  for (const auto& [name, value] : command.environment) json.Field(name, value);
  json.EndObject();
  json.Field(u"words", command.words);
  json.Field(u"text", JavaCommandText(command));
  json.EndObject();
}

}  // namespace

std::u16string SourceName(const InspectedSetting& setting) {
  switch (setting.source) {
    case SettingSource::kSection: return u"[" + setting.section + u"]";
    case SettingSource::kPlusSection: return u"[" + setting.section + u"+]";
    case SettingSource::kPerUserFile: return u"per-user file";
    case SettingSource::kNowhere: break;
  }
  return u"not set";
}

std::u16string JavaCommandText(const JavaCommand& command) {
  std::u16string text;
  std::u16string line;
  for (const std::u16string& word : command.words) line += (line.empty() ? u"" : u" ") + Quote(word);
  if (kWindows) {
    text += u"cd /d " + QuoteWindowsArgument(command.working_folder) + u"\n";
    for (const auto& [name, value] : command.environment) text += u"set \"" + name + u"=" + value + u"\"\n";
    return text + line + u"\n";
  }
  text += u"cd " + QuotePosixWord(command.working_folder) + u" &&\n";
  for (const auto& [name, value] : command.environment) text += name + u"=" + QuotePosixWord(value) + u" ";
  return text + line + u"\n";
}

std::u16string TextReport(const Inspection& inspection, bool all_settings) {
  std::u16string text = u"launcher: " + inspection.context.module_path + u"\n";
  text += u"kind: " + LauncherKindText(inspection.plan.message_sink) + u"\n";
  text += u"INI file: " + inspection.context.ini_path.value_or(u"(none: the name has no extension)") +
          (inspection.ini_exists ? u"" : u" (missing)") + u"\n";
  if (!inspection.per_user_file.empty()) {
    text += u"per-user file: " + inspection.per_user_file +
            (inspection.per_user_file_exists ? u" (exists: it decides JRE Path)" : u" (missing)") + u"\n";
  }
  AppendList(u"command-line arguments", inspection.command_line_arguments, text);
  AppendSettings(inspection, all_settings, text);
  if (!inspection.single_instance.empty())
    text += Heading(u"single instance") + u"  " + inspection.single_instance + u"\n";
  if (!inspection.search.empty() || !inspection.jvm_library.empty() || inspection.outcome == Outcome::kDialog) {
    AppendSearch(inspection, text);
  }
  AppendRuntimeFetch(inspection, text);
  if (inspection.outcome == Outcome::kLaunch || !inspection.jvm_options.empty()) AppendStart(inspection, text);
  if (inspection.service) text += ServiceText(*inspection.service);
  AppendList(u"messages the launcher would show", inspection.messages, text);
  AppendList(u"not checked", inspection.not_checked, text);
  text += Heading(u"verdict") + u"  " + std::u16string(OutcomeName(inspection.outcome)) + u": " +
          VerdictText(inspection) + u"\n";
  return text;
}

std::u16string JsonReport(const Inspection& inspection) {
  JsonWriter json;
  json.BeginObject();
  json.Field(u"launcher", inspection.context.module_path);
  json.Field(u"launcher_kind", LauncherKindName(inspection.plan.message_sink));
  json.Field(u"dialogs_shown", inspection.plan.message_sink == MessageSink::kMessageBoxes);
  json.Field(u"ini_file", inspection.context.ini_path.value_or(u""));
  json.Field(u"ini_file_exists", inspection.ini_exists);
  json.Field(u"per_user_file", inspection.per_user_file);
  json.Field(u"per_user_file_exists", inspection.per_user_file_exists);
  json.Field(u"command_line_arguments", inspection.command_line_arguments);
  WriteSettings(inspection, json);
  json.Field(u"single_instance", inspection.single_instance);
  json.Field(u"app_user_model_id", inspection.app_user_model_id);
  WriteSearch(inspection, json);
  WriteRuntimeFetch(inspection, json);
  json.Field(u"main_class", inspection.main_class);
  WriteProgram(inspection.program, json);
  json.Field(u"jvm_options", inspection.jvm_options);
  json.Field(u"java_arguments", inspection.java_arguments);
  json.Field(u"output_file", inspection.output.output_file);
  json.Field(u"output_append", inspection.output.output_append);
  json.Field(u"error_file", inspection.output.error_file);
  json.Field(u"error_append", inspection.output.error_append);
  json.Field(u"splash", inspection.splash);
  WriteJavaCommand(inspection, json);
  WriteService(inspection, json);
  json.Field(u"messages", inspection.messages);
  json.Field(u"not_checked", inspection.not_checked);
  json.Field(u"outcome", std::u16string(OutcomeName(inspection.outcome)));
  json.Field(u"goes_ahead", GoesAhead(inspection.outcome));
  json.EndObject();
  return json.Text();
}

}  // namespace zev::inspect
