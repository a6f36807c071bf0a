// The service protocol's decisions, apart from the platform that carries them out: what the
// service control manager is told at each moment of a start, what a stop request does in
// each phase of it, and the status an exit code gives. One session serves the process; the
// start's thread, the manager's handler, the stop watch and the VM's exit hook share it,
// and each report is made under its lock, in the order the session decides.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>

#include <jni.h>

namespace zev {

// What the manager is told (Windows' SERVICE_STATUS, in its own numbers so that the
// decisions are the same, and testable, on both targets).
struct ServiceReport {
  enum class State : uint32_t { kStopped = 1, kStartPending = 2, kStopPending = 3, kRunning = 4 };
  State state = State::kStartPending;
  bool accepts_stop = false;  // stop, shutdown and pre-shutdown
  uint32_t win32_exit_code = 0;
  uint32_t service_exit_code = 0;  // the program's own code, with kErrorServiceSpecific
  uint32_t check_point = 0;
  uint32_t wait_hint_ms = 0;

  bool operator==(const ServiceReport&) const = default;
};

inline constexpr uint32_t kNoError = 0;
inline constexpr uint32_t kErrorServiceSpecific = 1066;  // ERROR_SERVICE_SPECIFIC_ERROR
inline constexpr uint32_t kErrorRequestTimeout = 1053;   // ERROR_SERVICE_REQUEST_TIMEOUT
// How long each step of the start may take before the next check point, as the manager is
// told: creating a VM with a large heap, or loading a main class with heavy static
// initialisers, may take this long.
inline constexpr uint32_t kStartWaitHintMs = 30000;

// How long a start that is ended at once takes to go.
inline constexpr uint32_t kEndWaitHintMs = 3000;

// STOPPED for a program that ended with `code`: no error for 0, otherwise the
// service-specific error with the code as the service's own (-1 reads 0xFFFFFFFF), so that
// the manager's recovery actions apply to a program that failed.
ServiceReport StoppedReport(int32_t code);

// What the handler does about a stop, shutdown or pre-shutdown request.
enum class StopAction {
  kEndStartAtOnce,  // no VM yet: STOP_PENDING was reported; the process is to end now, with 0
  kAskProgram,      // STOP_PENDING was reported; the program is to be asked to end, and watched
  kNothing,         // a stop is under way already, or the service has stopped
};

class ServiceSession {
 public:
  using Reporter = std::function<void(const ServiceReport&)>;

  ServiceSession(Reporter reporter, uint32_t stop_timeout_seconds);

  // A step of the start was taken: START_PENDING with the next check point, accepting stop
  // requests. Nothing once a stop was asked for or the service runs.
  void StartProgress();
  // main is about to be called in `vm`: RUNNING, accepting stop requests from now on.
  // False, reporting nothing, when a stop request came first.
  bool ProgramRunning(JavaVM* vm);
  // A stop, shutdown or pre-shutdown request.
  StopAction RequestStop();
  // While the program is asked to end: STOP_PENDING with the next check point and the time
  // left; false once the service has stopped.
  bool StopProgress(uint32_t milliseconds_left);
  // The program ended with `code` (the start returned, or the VM's exit hook): STOPPED with
  // StoppedReport(code). Only the first end is reported.
  void ProgramEnded(int32_t code);
  // The program did not end within the stop timeout: STOPPED with kErrorRequestTimeout,
  // unless it has stopped meanwhile. True when reported (the process is to end now).
  bool StopTimedOut();
  // The last report again (an interrogation); nothing before the first.
  void RepeatLast();

  JavaVM* Vm() const;
  uint32_t StopTimeoutSeconds() const { return stop_timeout_seconds_; }

 private:
  enum class Phase { kStarting, kRunning, kStopping, kStopped };
  void Report(const ServiceReport& report);  // with the lock held

  Reporter reporter_;
  const uint32_t stop_timeout_seconds_;
  mutable std::mutex lock_;
  Phase phase_ = Phase::kStarting;
  JavaVM* vm_ = nullptr;
  uint32_t check_point_ = 0;
  bool reported_ = false;
  ServiceReport last_{};
};

}  // namespace zev
