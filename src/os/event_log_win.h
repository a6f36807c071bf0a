// The Windows event log, as a service writes to it: the Application log, under an event
// source named after the service. The launcher's message table (resources/event_messages.mc)
// holds one message, a single insertion string, so each event carries the whole text and
// Event Viewer shows it once the source is registered with the launcher as its
// EventMessageFile.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <string>

#include "os/unique_handle.h"
#include "os/win32.h"

namespace zev::os {

// The id of the message table's one message; resources/event_messages.mc must agree.
inline constexpr uint32_t kEventMessageId = 1;

struct EventSourceTraits {
  using Value = HANDLE;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::DeregisterEventSource(v); }
};

class EventLogSource {
 public:
  // Opens the source; Report fails when that was refused.
  explicit EventLogSource(const std::u16string& source_name);

  // Writes the text as one error event. False when the source is not open or the event log
  // refuses it.
  bool ReportError(const std::u16string& text) const;

 private:
  UniqueHandle<EventSourceTraits> source_;
};

}  // namespace zev::os
