#include "support/inspector.h"

#include "support/target.h"
#include "support/test_support.h"

namespace zev::test {

std::filesystem::path InspectorBinary() {
  return LauncherBinary().parent_path() / ("zevlaunch-inspect" + Target().executable_suffix);
}

std::filesystem::path BrandBinary() {
  return LauncherBinary().parent_path() / ("zevlaunch-brand" + Target().executable_suffix);
}

InspectorResult RunInspector(const std::vector<std::string>& words, const LaunchOptions& options) {
  return RunConsoleProgram(InspectorBinary(), words, options);
}

InspectorResult InspectStaged(const StagedLauncher& launcher, const std::vector<std::string>& arguments,
                              LaunchOptions options) {
  options.environment.try_emplace(Target().settings_variable, (launcher.Root() / "user-settings").string());
  std::vector<std::string> words{"--json", launcher.Executable().string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunInspector(words, options);
}

namespace {

// The JSON string that starts after the opening quotation mark at `at`, unescaped; `at` ends
// past its closing mark.
std::string JsonText(const std::string& json, size_t& at) {
  std::string value;
  for (; at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\') {
      value.push_back(json[at]);
      continue;
    }
    const char next = json[++at];
    value.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next);
  }
  ++at;
  return value;
}

}  // namespace

std::vector<std::string> JsonStrings(const std::string& json, const std::string& key) {
  std::vector<std::string> values;
  size_t at = json.find("\"" + key + "\": [");
  if (at == std::string::npos) return {"(no " + key + ")"};
  at = json.find('[', at) + 1;
  while (true) {
    const size_t open = json.find_first_of("\"]", at);
    if (open == std::string::npos || json[open] == ']') return values;
    at = open + 1;
    values.push_back(JsonText(json, at));
  }
}

std::string JsonString(const std::string& json, const std::string& key) {
  const std::string marker = "\"" + key + "\": \"";
  size_t at = json.find(marker);
  if (at == std::string::npos) return "(no " + key + ")";
  at += marker.size();
  return JsonText(json, at);
}

}  // namespace zev::test
