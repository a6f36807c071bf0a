// One single-instance application for the end-to-end tests of both targets: a launcher
// "tool" whose program (tests/java/instance on Linux, the stand-in's instance classes on
// Windows) records its calls, its first instance started in the background, later starts
// run beside it, and the shared block the instances meet in (instance/shared_block.h)
// opened as any process of the user can. The target's halves: instance_app_posix.cpp,
// instance_app_win.cpp.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "support/java_launcher.h"

namespace zev::test {

inline constexpr const char* kSingleInstanceOn = "Single Instance=yes";

struct InstanceSetup {
  std::string application_lines = kSingleInstanceOn;
  std::string runtime_lines{};
  // The runtime takes a second and a half to start (Linux: a slow system class loader;
  // Windows: the stand-in waits in JNI_CreateJavaVM).
  bool slow_runtime_start = false;
};

class InstanceApp {
 public:
  explicit InstanceApp(const std::string& main_class, const InstanceSetup& setup = {});
  ~InstanceApp();
  InstanceApp(const InstanceApp&) = delete;
  InstanceApp& operator=(const InstanceApp&) = delete;

  // Starts the first instance; with `wait_for_main`, returns once its main runs.
  void StartFirst(bool wait_for_main = true);
  LaunchResult RunLater(const std::vector<std::string>& arguments) const;
  LaunchedProcess StartLater(const std::vector<std::string>& arguments) const;

  // Lets main end the VM with `code` (every instance's main), and returns how the first
  // instance ended.
  LaunchResult StopFirst(int code);
  void Stop(int code) const { Stop(std::to_string(code)); }
  void Stop(const std::string& word) const;  // "return": main returns
  // How the first instance ended; one that has not ended within 30 seconds is killed.
  LaunchResult FirstResult();
  bool FirstHasEnded() const { return first_.Ended(); }
  const LaunchedProcess& First() const { return first_; }
  void Release() const;  // lets a held secondaryMain return

  // The program's record: its calls ("main [first]", "secondary [a] [b]", "returned -5"),
  // and "runtime started" once the runtime is made.
  std::vector<std::string> Lines() const;
  std::string Record() const { return java_.Record(); }
  bool HasLine(const std::string& line) const;
  bool WaitForLine(const std::string& line, std::chrono::milliseconds limit) const;
  // Whether the runtime described an exception that escaped a call, `description` being
  // its class and message ("java.lang.IllegalStateException: secondaryMain throws"); the
  // first instance's result holds its standard error.
  bool ExceptionDescribed(const LaunchResult& first, const std::string& description) const;

  // The instance name the launcher forms from its path, and whether the first instance's
  // shared block and writers' mutex exist.
  std::u16string InstanceName() const;
  bool BlockExists() const;
  bool WriterMutexExists() const;

  const JavaLauncher& Java() const { return java_; }
  const StagedLauncher& Launcher() const { return java_.Launcher(); }

 private:
  static JavaProgram ProgramFor(const std::string& main_class, const InstanceSetup& setup);  // the target's half
  void AddTargetEnvironment(const InstanceSetup& setup);                                     // the target's half
  fs::path File(const char* name) const { return java_.Root() / name; }

  JavaLauncher java_;
  LaunchedProcess first_;
};

// The first instance's shared block, mapped for reading and writing; Data() is null when
// there is none.
class BlockView {
 public:
  explicit BlockView(const InstanceApp& app);
  unsigned char* Data() const { return data_; }

 private:
  unsigned char* data_ = nullptr;
  std::shared_ptr<void> owner_;  // unmaps and closes
};

// Requests that are not well formed, sent to the first instance's listener the way its
// channel takes requests: a sender of 0 or of no such thread, a wrong request id, frames
// cut short, a connection that closes at once.
void SendMalformedRequests(const InstanceApp& app, const BlockView& block);

// The fields of the block's head whose bogus values must make later starts give up.
std::vector<size_t> CheckedBlockFields();

}  // namespace zev::test
