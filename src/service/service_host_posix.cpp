#ifdef _WIN32
#error "POSIX implementation"
#endif
// systemd's side of a service (Type=notify): the notification socket is told READY=1 with
// the launcher's pid once main is called, and STOPPING=1 once the VM ends. SIGTERM is left
// to the VM, which runs the shutdown hooks and ends with 143.
#include "service/service_host.h"

#include <atomic>
#include <string>

#include "config/settings_readers.h"
#include "os/environment.h"
#include "os/ipc/datagram_posix.h"
#include "os/process_wait.h"
#include "os/trace.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev {

namespace {

constexpr std::u16string_view kNotifySocketVariable = u"NOTIFY_SOCKET";

// The socket's address, kept from the environment before the variable is removed; written
// once before the start, read by whichever thread reaches a moment.
std::string notify_address;
std::atomic<bool> notifying{false};
std::atomic<bool> ready_sent{false};
std::atomic<bool> stopping_sent{false};

void Notify(std::string_view state) {
  const bool sent = os::SendDatagram(notify_address, state);
  os::Trace(u"systemd: ", Utf8ToUtf16(state), sent ? u"" : u" (not sent: the socket refused it)");
}

// STOPPING=1 once, and only after READY=1: a start that never ran the program has nothing
// to stop.
void NotifyStopping() {
  if (!notifying.load() || !ready_sent.load() || stopping_sent.exchange(true)) return;
  Notify("STOPPING=1");
}

}  // namespace

int32_t RunStartAsService(const std::optional<std::u16string>& ini_path, int32_t (*start)()) {
  if (!ini_path || !ReadIsService(*ini_path)) return start();
  const std::optional<std::u16string> address = os::GetEnvironmentVariable(kNotifySocketVariable);
  if (!address || address->empty()) return start();
  // Programs the Java program starts must not take the launcher's socket for their own.
  notify_address = Utf16ToUtf8(*address);
  os::RemoveEnvironmentVariable(kNotifySocketVariable);
  notifying.store(true);
  os::Trace(u"systemd: notification socket ", os::Quoted(*address));
  const int32_t code = start();
  NotifyStopping();
  return code;
}

bool RunsUnderServiceControlManager() { return false; }

void NoteServiceStartProgress() {}

void NoteServiceProgramRunning(JavaVM*, jclass) {
  if (!notifying.load() || ready_sent.exchange(true)) return;
  Notify("READY=1\nMAINPID=" + Utf16ToUtf8(ToDecimalUnsigned(os::CurrentProcessId())));
}

void NoteServiceVmExit(int32_t) { NotifyStopping(); }

}  // namespace zev
