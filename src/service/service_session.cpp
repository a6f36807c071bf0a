#include "service/service_session.h"

#include <utility>

namespace zev {

ServiceReport StoppedReport(int32_t code) {
  ServiceReport report{.state = ServiceReport::State::kStopped};
  if (code != 0) {
    report.win32_exit_code = kErrorServiceSpecific;
    report.service_exit_code = static_cast<uint32_t>(code);
  }
  return report;
}

ServiceSession::ServiceSession(Reporter reporter, uint32_t stop_timeout_seconds)
    : reporter_(std::move(reporter)), stop_timeout_seconds_(stop_timeout_seconds) {}

void ServiceSession::Report(const ServiceReport& report) {
  last_ = report;
  reported_ = true;
  if (reporter_) reporter_(report);
}

void ServiceSession::StartProgress() {
  std::lock_guard<std::mutex> guard(lock_);
  if (phase_ != Phase::kStarting) return;
  // Stop requests are taken during the start too: one that comes before the VM ends the start.
  Report({.state = ServiceReport::State::kStartPending,
          .accepts_stop = true,
          .check_point = ++check_point_,
          .wait_hint_ms = kStartWaitHintMs});
}

bool ServiceSession::ProgramRunning(JavaVM* vm) {
  std::lock_guard<std::mutex> guard(lock_);
  if (phase_ != Phase::kStarting) return false;
  phase_ = Phase::kRunning;
  vm_ = vm;
  check_point_ = 0;
  Report({.state = ServiceReport::State::kRunning, .accepts_stop = true});
  return true;
}

StopAction ServiceSession::RequestStop() {
  std::lock_guard<std::mutex> guard(lock_);
  switch (phase_) {
    case Phase::kStarting:
      // Nothing of the program runs yet: the start ends at once, and with it the service
      // (ProgramEnded reports that, once the handler has answered).
      phase_ = Phase::kStopping;
      Report(
          {.state = ServiceReport::State::kStopPending, .check_point = ++check_point_, .wait_hint_ms = kEndWaitHintMs});
      return StopAction::kEndStartAtOnce;
    case Phase::kRunning:
      phase_ = Phase::kStopping;
      Report({.state = ServiceReport::State::kStopPending,
              .check_point = ++check_point_,
              .wait_hint_ms = stop_timeout_seconds_ * 1000});
      return StopAction::kAskProgram;
    case Phase::kStopping:
    case Phase::kStopped: break;
  }
  return StopAction::kNothing;
}

bool ServiceSession::StopProgress(uint32_t milliseconds_left) {
  std::lock_guard<std::mutex> guard(lock_);
  if (phase_ != Phase::kStopping) return false;
  Report(
      {.state = ServiceReport::State::kStopPending, .check_point = ++check_point_, .wait_hint_ms = milliseconds_left});
  return true;
}

void ServiceSession::ProgramEnded(int32_t code) {
  std::lock_guard<std::mutex> guard(lock_);
  if (phase_ == Phase::kStopped) return;
  phase_ = Phase::kStopped;
  Report(StoppedReport(code));
}

bool ServiceSession::StopTimedOut() {
  std::lock_guard<std::mutex> guard(lock_);
  if (phase_ != Phase::kStopping) return false;
  phase_ = Phase::kStopped;
  Report({.state = ServiceReport::State::kStopped, .win32_exit_code = kErrorRequestTimeout});
  return true;
}

void ServiceSession::RepeatLast() {
  std::lock_guard<std::mutex> guard(lock_);
  if (reported_ && reporter_) reporter_(last_);
}

JavaVM* ServiceSession::Vm() const {
  std::lock_guard<std::mutex> guard(lock_);
  return vm_;
}

}  // namespace zev
