#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/event_log.h"

#include <string>

#include "os/unique_handle.h"
#include "os/win32.h"

namespace zev::os {

namespace {

struct EventSourceTraits {
  using Value = HANDLE;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::DeregisterEventSource(v); }
};

}  // namespace

bool ReportErrorEvent(std::u16string_view source_name, std::u16string_view text) {
  // Opened for each event: a launcher writes a few at most, and each stands alone.
  const std::u16string source(source_name);
  const UniqueHandle<EventSourceTraits> events(::RegisterEventSourceW(nullptr, W(source)));
  if (!events) return false;
  const std::u16string message(text);
  const wchar_t* strings[] = {W(message)};
  return ::ReportEventW(events.Get(), EVENTLOG_ERROR_TYPE, 0, kEventMessageId, nullptr, 1, 0, strings, nullptr) !=
         FALSE;
}

}  // namespace zev::os
