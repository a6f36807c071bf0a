#include "support/instance_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace zev::test {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

namespace {
// Long enough for the hundred later starts of the storm under Wine.
constexpr milliseconds kFirstInstanceLimit = seconds(180);
constexpr milliseconds kLaterInstanceLimit = seconds(120);
}  // namespace

InstanceApp::InstanceApp(const std::string& main_class, const InstanceSetup& setup)
    : java_(ProgramFor(main_class, setup)) {
  auto& environment = java_.Defaults().environment;
  environment["ZEV_INSTANCE_STOP"] = File("stop").string();
  environment["ZEV_INSTANCE_RELEASE"] = File("release").string();
  AddTargetEnvironment(setup);
}

InstanceApp::~InstanceApp() {
  // Whatever a test left running ends now.
  Stop(0);
  Release();
  if (first_.Started()) FirstResult();
}

void InstanceApp::StartFirst(bool wait_for_main) {
  LaunchOptions options = java_.Defaults();
  options.arguments = {"first"};
  options.timeout = kFirstInstanceLimit;
  first_ = StartLaunch(java_.Launcher(), options);
  if (wait_for_main) {
    EXPECT_TRUE(WaitForLine("main [first]", seconds(30))) << Record();
  }
}

LaunchedProcess InstanceApp::StartLater(const std::vector<std::string>& arguments) const {
  LaunchOptions options = java_.Defaults();
  options.arguments = arguments;
  options.timeout = kLaterInstanceLimit;
  return StartLaunch(java_.Launcher(), options);
}

LaunchResult InstanceApp::RunLater(const std::vector<std::string>& arguments) const {
  return StartLater(arguments).Finish();
}

LaunchResult InstanceApp::StopFirst(int code) {
  Stop(code);
  return FirstResult();
}

void InstanceApp::Stop(const std::string& word) const {
  if (fs::exists(File("stop"))) return;
  // Written beside and renamed into place: the programs read the file as soon as it
  // exists, and must never find it still empty.
  WriteFile(File("stop.new"), word);
  fs::rename(File("stop.new"), File("stop"));
}

LaunchResult InstanceApp::FirstResult() {
  if (!first_.Ended(seconds(30))) first_.Kill();
  return first_.Finish();
}

void InstanceApp::Release() const { WriteFile(File("release"), ""); }

bool InstanceApp::HasLine(const std::string& line) const {
  const auto lines = Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool InstanceApp::WaitForLine(const std::string& line, milliseconds limit) const {
  const auto end = steady_clock::now() + limit;
  while (!HasLine(line)) {
    if (steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

}  // namespace zev::test
