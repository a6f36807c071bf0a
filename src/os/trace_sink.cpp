// The launch trace's choice of file, shared by both targets; trace_sink_posix.cpp and
// trace_sink_win.cpp gather the facts and write.
#include "os/trace_sink.h"

namespace zev::os {

TraceRefusal JudgeTraceFile(const TraceFileFacts& facts) {
  switch (facts.opened) {
    case TraceFileFacts::Opened::kCreated: return TraceRefusal::kNone;
    case TraceFileFacts::Opened::kLink: return TraceRefusal::kLink;
    case TraceFileFacts::Opened::kFailed: return TraceRefusal::kCannotOpen;
    case TraceFileFacts::Opened::kExisting: break;
  }
  if (!facts.regular) return TraceRefusal::kNotRegular;
  // Someone else's file may be read by them (or by anyone), whatever the trace writes.
  if (!facts.owned) return TraceRefusal::kOtherOwner;
  return TraceRefusal::kNone;
}

std::u16string_view DescribeTraceRefusal(TraceRefusal refusal) {
  switch (refusal) {
    case TraceRefusal::kNone: return u"is written";
    case TraceRefusal::kCannotOpen:
      return u"cannot be opened for appending (a folder, a FIFO, a missing folder or no access)";
    case TraceRefusal::kLink: return u"is a link, which the trace does not follow";
    case TraceRefusal::kNotRegular: return u"is not a regular file";
    case TraceRefusal::kOtherOwner: return u"belongs to another user";
  }
  return u"";
}

TraceRefusal TraceSink::Open(std::u16string_view target) {
#ifndef _WIN32
  if (target == u"-") {
    standard_error_ = true;
    return TraceRefusal::kNone;
  }
#endif
  const TraceRefusal refusal = JudgeTraceFile(OpenFile(target));
  if (refusal != TraceRefusal::kNone) file_.Reset();
  return refusal;
}

}  // namespace zev::os
