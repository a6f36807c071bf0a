// Running the companion inspector (zevlaunch-inspect) on a staged launcher and reading its
// JSON report, the same way on both targets: on Linux its standard output, on Windows the
// output sent through cmd's redirection into a file (so that it is written to a file, not to
// a console). The targets' halves: inspector_posix.cpp, inspector_win.cpp.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/launch.h"

namespace zev::test {

// The inspector beside the built launcher.
std::filesystem::path InspectorBinary();

struct InspectorResult {
  uint32_t exit_code = 0xDEADBEEF;  // 0 the start goes ahead, 1 it does not, 2 usage
  std::string out{};                // its standard output (the report)
  std::string err{};                // its standard error (Linux)
};

// Runs a console program of the build (the inspector, the branding command) with `words`, with
// the environment and working folder of `options`.
InspectorResult RunConsoleProgram(const std::filesystem::path& program, const std::vector<std::string>& words,
                                  const LaunchOptions& options = {});

// The branding command beside the built launcher.
std::filesystem::path BrandBinary();

// Runs the inspector with `words` (its options, LAUNCHER and the launcher's arguments), with
// the environment and working folder of `options` (its arguments and answers are not used).
InspectorResult RunInspector(const std::vector<std::string>& words, const LaunchOptions& options = {});

// The same with "--json" for a staged launcher started with `arguments`, with the per-user
// settings folder StartLaunch gives the launcher, so that both see the same files.
InspectorResult InspectStaged(const StagedLauncher& launcher, const std::vector<std::string>& arguments = {},
                              LaunchOptions options = {});

// Readers of the inspector's own JSON (no nesting inside the arrays they read): the strings
// of the array named `key`, the string named `key` ("(no key)" when there is none).
std::vector<std::string> JsonStrings(const std::string& json, const std::string& key);
std::string JsonString(const std::string& json, const std::string& key);

}  // namespace zev::test
