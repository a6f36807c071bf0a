#ifndef _WIN32
#error "Windows implementation"
#endif
// The service control manager's side of a service. The manager starts the launcher, whose
// main thread hands itself to the dispatcher; the whole start then runs on the service's
// main thread, and the dispatcher's thread runs the control handler. A stop request asks
// the Java program to end on a thread of its own while a watch reports progress and ends
// the process when the program outlives the stop timeout.
#include "service/service_host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "config/settings_readers.h"
#include "os/detached_thread.h"
#include "os/error.h"
#include "os/ipc/event.h"
#include "os/service_control_win.h"
#include "os/trace.h"
#include "service/service_session.h"
#include "service/stop_request.h"
#include "text/error_box.h"
#include "text/message_sink.h"
#include "text/messages.h"

namespace zev {

namespace {

// Long enough for the dispatcher to send the handler's answer to the manager.
constexpr auto kAnswerGrace = std::chrono::milliseconds(200);

// Everything the dispatcher's callbacks, the stop threads and the exit hook share. Made once
// and never destroyed: the stop threads may still run while the process ends.
struct ServiceHost {
  int32_t (*start)() = nullptr;
  ServiceStopSettings stop;
  std::u16string name;
  jclass main_class = nullptr;  // written before RUNNING, read by the stop thread after it
  std::unique_ptr<ServiceSession> session;
  os::Event start_returned;
  int32_t code = -1;  // the start's exit code; -1 when it never ran
  std::atomic<bool> active{false};
};

ServiceHost& Host() {
  static ServiceHost* host = new ServiceHost;
  return *host;
}

void ReportToManager(const ServiceReport& report) {
  const os::ServiceStatus status{.state = static_cast<os::ServiceStatus::State>(report.state),
                                 .accepts_stop = report.accepts_stop,
                                 .win32_exit_code = report.win32_exit_code,
                                 .service_exit_code = report.service_exit_code,
                                 .check_point = report.check_point,
                                 .wait_hint_ms = report.wait_hint_ms};
  const bool reported = os::ReportServiceStatus(status);
  os::Trace(u"service: status ", static_cast<uint32_t>(report.state), u" exit ", report.win32_exit_code, u"/",
            report.service_exit_code, u" check point ", report.check_point, reported ? u"" : u" (refused)");
}

void AskToEnd(void*) {
  ServiceHost& host = Host();
  AskProgramToEnd(host.session->Vm(), StopRequest{host.main_class, host.stop.method});
}

// Reports progress each second until the start has returned or the service has stopped
// otherwise (System.exit); a program that outlives the timeout is ended with the process.
void WatchStop(void*) {
  using namespace std::chrono;
  ServiceHost& host = Host();
  const auto deadline = steady_clock::now() + seconds(host.stop.timeout_seconds);
  for (auto left = deadline - steady_clock::now(); left > milliseconds(0); left = deadline - steady_clock::now()) {
    if (host.start_returned.Wait(std::min(duration_cast<milliseconds>(left), milliseconds(1000)))) return;
    const auto remaining = std::max(duration_cast<milliseconds>(deadline - steady_clock::now()), milliseconds(0));
    if (!host.session->StopProgress(static_cast<uint32_t>(remaining.count()))) return;
  }
  if (!host.session->StopTimedOut()) return;
  ShowError(FormatText(kStrServiceStopTimedOut, {static_cast<int32_t>(host.stop.timeout_seconds)}));
  os::EndProcessAtOnce(kErrorRequestTimeout);
}

void StartStopping() {
  if (!os::StartDetachedThread(WatchStop, nullptr)) os::Trace(u"service: the stop watch could not be started");
  if (!os::StartDetachedThread(AskToEnd, nullptr)) os::Trace(u"service: the program could not be asked to end");
}

// Stops the service and ends the process a moment after the handler has answered the stop
// request: the manager waits for that answer, and a service that stops (or a process that
// ends) before it leaves the manager with a broken pipe. The dispatcher's return cannot be
// waited for instead: Wine's returns only once the start's thread has ended.
void EndAfterTheAnswer(void*) {
  std::this_thread::sleep_for(kAnswerGrace);
  Host().session->ProgramEnded(0);
  os::EndProcessAtOnce(0);
}

void OnControl(os::ServiceControl control) {
  ServiceHost& host = Host();
  if (control == os::ServiceControl::kInterrogate) {
    host.session->RepeatLast();
    return;
  }
  os::Trace(u"service: stop requested (", control == os::ServiceControl::kStop ? u"stop" : u"system shut-down", u")");
  switch (host.session->RequestStop()) {
    case StopAction::kEndStartAtOnce:
      os::Trace(u"service: the start ends at once: there is no VM yet");
      if (!os::StartDetachedThread(EndAfterTheAnswer, nullptr)) os::Trace(u"service: the start could not be ended");
      return;
    case StopAction::kAskProgram: StartStopping(); return;
    case StopAction::kNothing: return;
  }
}

void ServiceMain(const std::u16string& name) {
  ServiceHost& host = Host();
  host.name = name;
  host.session = std::make_unique<ServiceSession>(ReportToManager, host.stop.timeout_seconds);
  if (!os::RegisterServiceControlHandler(name, OnControl)) {
    // Nothing can be reported: the manager gives up on the service after its time-out.
    os::Trace(u"service: the control handler was refused, error ", os::LastError());
    host.start_returned.Set();
    return;
  }
  host.active.store(true);
  host.session->StartProgress();
  os::Trace(u"service: ", os::Quoted(name), u" starts, stop timeout ", host.stop.timeout_seconds, u" s");
  if (!os::SetPreshutdownTimeout(name, host.stop.timeout_seconds * 1000)) {
    os::Trace(u"service: the pre-shutdown time-out was refused, error ", os::LastError());
  }
  // A service has no desktop: every message goes to the event log, every dialog is cancelled.
  UseEventLogSink(name);
  host.code = host.start();
  host.start_returned.Set();
  host.session->ProgramEnded(host.code);
}

// The dispatcher returns once the service has stopped, which it may have done while the
// start still runs: the process is then being ended elsewhere (the VM's System.exit, the
// stop watch, a stop before the VM), and this thread waits for that.
int32_t AfterTheService() {
  ServiceHost& host = Host();
  host.start_returned.Wait();
  os::Trace(u"service: stopped");
  return host.code;
}

}  // namespace

int32_t RunStartAsService(const std::optional<std::u16string>& ini_path, int32_t (*start)()) {
  if (!ini_path || !ReadIsService(*ini_path)) return start();
  ServiceHost& host = Host();
  host.start = start;
  host.stop = ReadServiceStopSettings(*ini_path);
  host.start_returned.Create(true);
  switch (os::RunServiceDispatcher(ServiceMain)) {
    case os::DispatcherResult::kServed: return AfterTheService();
    case os::DispatcherResult::kNotStartedByManager:
      os::Trace(u"service: not started by the service control manager, an ordinary start");
      break;
    case os::DispatcherResult::kRefused:
      os::Trace(u"service: the dispatcher was refused, error ", os::LastError(), u"; an ordinary start");
      break;
  }
  return start();
}

bool RunsUnderServiceControlManager() { return Host().active.load(); }

void NoteServiceStartProgress() {
  if (Host().active.load()) Host().session->StartProgress();
}

void NoteServiceProgramRunning(JavaVM* vm, jclass main_class) {
  ServiceHost& host = Host();
  if (!host.active.load()) return;
  host.main_class = main_class;
  if (host.session->ProgramRunning(vm)) return;
  // The stop came first: the program is not to run, whatever the dispatcher does next.
  os::Trace(u"service: stopped before main; main is not called");
  os::EndProcessAtOnce(0);
}

void NoteServiceVmExit(int32_t code) {
  if (Host().active.load()) Host().session->ProgramEnded(code);
}

}  // namespace zev
