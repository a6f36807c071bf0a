#include "tools/inspect/inspect_command.h"

#include <optional>

#include "os/console.h"
#include "os/environment.h"
#include "os/files/file_system.h"
#include "os/trace.h"
#include "tools/inspect/inspection.h"
#include "tools/inspect/json_writer.h"
#include "tools/inspect/report.h"
#include "tools/version_line.h"
#include "util/strings.h"

namespace zev::inspect {

namespace {

constexpr std::u16string_view kUsage =
    u"usage: zevlaunch-inspect [--json] [--all] LAUNCHER [ARGUMENTS...]\n"
    u"Tells what the launcher LAUNCHER would do when started with ARGUMENTS, and why,\n"
    u"without starting a VM, showing a window or writing anything.\n"
    u"  --json   one JSON object instead of the text report\n"
    u"  --all    list the settings that are not set too (the JSON report always does)\n"
    u"  --help   this text; --version: the version\n"
    u"Exit status: 0 the start would go ahead, 1 it would fail or show the dialog, 2 usage.\n";

struct Request {
  bool json = false;
  bool all_settings = false;
  std::u16string launcher;
  std::vector<std::u16string> arguments;
};

// A program that asked for JSON gets JSON even then, on standard output.
int WrongUsage(std::u16string_view message, bool json) {
  if (json) {
    JsonWriter writer;
    writer.BeginObject();
    writer.Field(u"error", message);
    writer.Field(u"usage", kUsage);
    writer.EndObject();
    os::WriteOutput(writer.Text());
    return kWrongUsage;
  }
  os::WriteError(u"zevlaunch-inspect: " + std::u16string(message) + u"\n" + std::u16string(kUsage));
  return kWrongUsage;
}

// Whether --json is among the inspector's own options, however the rest of them went wrong.
bool AsksForJson(const std::vector<std::u16string>& words) {
  for (const std::u16string& word : words) {
    if (word == u"--json") return true;
    if (word == u"--" || !StartsWith(word, u"-")) return false;
  }
  return false;
}

// The inspector's own options, up to the first word that is not one: LAUNCHER.
std::optional<Request> ParseRequest(const std::vector<std::u16string>& words, std::u16string& error) {
  Request request;
  size_t i = 0;
  for (; i < words.size() && StartsWith(words[i], u"-"); ++i) {
    if (words[i] == u"--json") {
      request.json = true;
    } else if (words[i] == u"--all") {
      request.all_settings = true;
    } else if (words[i] == u"--") {
      ++i;
      break;
    } else {
      error = u"unknown option " + words[i];
      return std::nullopt;
    }
  }
  if (i >= words.size()) {
    error = u"LAUNCHER is missing";
    return std::nullopt;
  }
  request.launcher = words[i];
  request.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
  return request;
}

// The launcher as a full path to an existing file; nothing when it is not one.
std::optional<std::u16string> LauncherFile(const std::u16string& given, std::u16string& error) {
  os::DirectorySearch search;
  if (given.empty() || !search.First(given)) {
    error = u"no such file: " + given;
    return std::nullopt;
  }
  if (search.IsDirectory()) {
    error = given + u" is a folder, not a launcher";
    return std::nullopt;
  }
  return os::FullPathName(given).value_or(given);
}

}  // namespace

int RunInspectCommand(const std::vector<std::u16string>& arguments) {
  if (arguments.size() == 1 && (arguments[0] == u"--help" || arguments[0] == u"-h")) {
    os::WriteOutput(kUsage);
    return kGoesAhead;
  }
  if (arguments.size() == 1 && arguments[0] == u"--version") {
    os::WriteOutput(VersionLine(u"zevlaunch-inspect"));
    return kGoesAhead;
  }
  // The launcher's code traces when the variable names a file; the inspector writes nothing.
  os::SetEnvironmentVariable(os::kTraceVariable, u"");
  std::u16string error;
  const std::optional<Request> request = ParseRequest(arguments, error);
  if (!request) return WrongUsage(error, AsksForJson(arguments));
  const std::optional<std::u16string> launcher = LauncherFile(request->launcher, error);
  if (!launcher) return WrongUsage(error, request->json);
  const Inspection inspection = Inspect(*launcher, request->arguments);
  os::WriteOutput(request->json ? JsonReport(inspection) : TextReport(inspection, request->all_settings));
  return GoesAhead(inspection.outcome) ? kGoesAhead : kWouldFail;
}

}  // namespace zev::inspect
