// The single-instance guard: a later start of the same executable hands its arguments to
// the first instance, whose Java program receives them in its static secondaryMain, and
// ends with the answer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/launcher_configuration.h"
#include "jvm/java_main.h"

namespace zev {

class SingleInstanceGuard {
 public:
  SingleInstanceGuard();
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // Reads "Application Type" and "Single Instance" (section "Application"); single
  // instance becomes active only for "Single Instance" exactly "yes" and an application
  // type other than exactly "service". In a later instance hands the arguments to the
  // first one. False, without a message, when they cannot be handed over (too long, no
  // listener reachable in time). When the shared objects cannot be made, single instance
  // stays inactive and the result is true. The first instance's request workers read the
  // VM in `jvm` once the program is ready; `jvm` must outlive the guard.
  bool SetUp(const LauncherSettings& settings, const std::vector<std::u16string>& java_arguments, const JvmState& jvm);

  // SetUp with single instance on, under the given instance name instead of the
  // executable's (the INI file is not read).
  bool SetUpAs(std::u16string_view instance_name, const LauncherSettings& settings,
               const std::vector<std::u16string>& java_arguments, const JvmState& jvm);

  bool IsActive() const { return active_; }
  bool IsFirstInstance() const { return first_; }
  bool IsLaterInstance() const { return active_ && !first_; }

  // Later instance: waits for the first instance's answer and returns it. Without an
  // answer: the first instance's exit code once it has ended (-1 when that cannot be
  // learnt; 0 on Windows when its process cannot be opened).
  int32_t WaitForAnswer();

  // First instance: the program is ready for forwarded arguments (called on the Java main
  // thread just before main). Waiting requests are served from now on.
  void SetReady();

  // Stops the listener and releases the shared objects. Harmless when nothing is set up,
  // and when called again.
  void TearDown();

  struct FirstInstance;
  struct LaterInstance;

 private:
  bool StartFirstInstance(const LauncherSettings& settings);
  bool HandOver(const std::vector<std::u16string>& java_arguments);

  bool active_ = false;
  bool first_ = false;
  const JvmState* jvm_ = nullptr;
  std::unique_ptr<FirstInstance> first_instance_;
  std::unique_ptr<LaterInstance> later_instance_;
};

}  // namespace zev
