#include "support/java_launcher.h"

namespace zev::test {

JavaLauncher::JavaLauncher(const JavaProgram& program, std::string app_name) : launcher_(std::move(app_name)) {
  Stage(program);
}

LaunchedProcess JavaLauncher::Start(const std::vector<std::string>& arguments) const {
  LaunchOptions options = defaults_;
  if (!arguments.empty()) options.arguments = arguments;
  return StartLaunch(launcher_, options);
}

LaunchResult JavaLauncher::Run(const std::vector<std::string>& arguments) const { return Start(arguments).Finish(); }

}  // namespace zev::test
