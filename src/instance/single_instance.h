// The single-instance guard: a later start of the same executable hands its arguments to
// the first instance and ends with its answer.
#pragma once
#include <cstdint>
#include <string>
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

  // Reads "Application Type" and "Single Instance"; in a later instance hands the arguments
  // to the first one. False, without a message, when they cannot be handed over. The first
  // instance's request workers read `settings` (main class, vendor switches) and, once the
  // program is ready, the VM in `jvm`; both must outlive the guard.
  bool SetUp(const LauncherSettings& settings, const std::vector<std::u16string>& java_arguments, const JvmState& jvm);

  bool IsActive() const { return active_; }
  bool IsFirstInstance() const { return first_; }
  bool IsLaterInstance() const { return active_ && !first_; }

  // Later instance: waits for the first instance's answer and returns it.
  int32_t WaitForAnswer();

  // First instance: marks the program ready for forwarded arguments (just before main).
  void SetReady();

  // Stops the listener and releases the shared objects.
  void TearDown();

 private:
  bool active_ = false;
  bool first_ = false;
};

}  // namespace zev
