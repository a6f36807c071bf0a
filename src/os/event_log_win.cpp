#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/event_log_win.h"

namespace zev::os {

EventLogSource::EventLogSource(const std::u16string& source_name)
    : source_(::RegisterEventSourceW(nullptr, W(source_name))) {}

bool EventLogSource::ReportError(const std::u16string& text) const {
  if (!source_) return false;
  const wchar_t* strings[] = {W(text)};
  return ::ReportEventW(source_.Get(), EVENTLOG_ERROR_TYPE, 0, kEventMessageId, nullptr, 1, 0, strings, nullptr) !=
         FALSE;
}

}  // namespace zev::os
