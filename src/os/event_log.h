// The Windows event log, as a service writes to it: the Application log, under an event
// source named after the service. The launcher's message table (resources/event_messages.mc)
// holds one message, a single insertion string, so each event carries the whole text and
// Event Viewer shows it once the source is registered with the launcher as its
// EventMessageFile. Linux has no such log: systemd keeps what a service writes to standard
// error.
#pragma once
#include <cstdint>
#include <string_view>

namespace zev::os {

// The id of the message table's one message; resources/event_messages.mc must agree.
inline constexpr uint32_t kEventMessageId = 1;

// Writes the text as one error event of the source. False when the event log refuses it
// (always on Linux).
bool ReportErrorEvent(std::u16string_view source_name, std::u16string_view text);

}  // namespace zev::os
