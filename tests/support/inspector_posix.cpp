#ifdef _WIN32
#error "POSIX test helper"
#endif
#include "support/inspector.h"

#include "support/process_posix.h"

namespace zev::test {

InspectorResult RunConsoleProgram(const std::filesystem::path& program, const std::vector<std::string>& words,
                                  const LaunchOptions& options) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), words.begin(), words.end());
  ProcessOptions process{.working_directory = options.working_directory};
  for (const auto& [name, value] : options.environment) process.environment[name] = value;
  process.environment.try_emplace("LC_ALL", "en_US.UTF-8");
  const ProcessResult result = RunProcess(argv, process);
  return {static_cast<uint32_t>(result.exit_status), result.out, result.err};
}

}  // namespace zev::test
