// Where the launch trace goes: a file opened for appending, or Linux's standard error for
// "-". Each Write is one system call.
//
// The trace records the command line, which may hold secrets, and its variable is inherited
// by every program the Java program starts, so the file it names is taken with care: a
// file the trace creates is the user's alone (Linux: mode 0600; Windows: a protected access
// list that names the user only); an existing file is appended to only when it is a regular
// file of the user's own; a link in the last component is never followed (on Linux that
// refuses /dev/stderr too: "-" is the way to standard error). Another user's file in a
// shared folder, or a link planted there, never receives a line.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/unique_handle.h"

namespace zev::os {

// What opening the target found.
struct TraceFileFacts {
  enum class Opened {
    kCreated,   // a new file, made by this open
    kExisting,  // an existing object, opened for appending
    kLink,      // the last component is a link (Windows: a reparse point), not followed
    kFailed,    // neither (a folder, a FIFO without a reader, no such folder, no access)
  };
  Opened opened = Opened::kFailed;
  bool regular = false;  // an existing object: a regular file (Windows: a file on a disk)
  bool owned = false;    // an existing object: owned by this process's user
};

// Why the trace does not go to the target; kNone when it does.
enum class TraceRefusal { kNone, kCannotOpen, kLink, kNotRegular, kOtherOwner };

// The decision, from the facts alone.
TraceRefusal JudgeTraceFile(const TraceFileFacts& facts);

// The refusal as the end of a sentence that begins with the target ("... is a link").
std::u16string_view DescribeTraceRefusal(TraceRefusal refusal);

// The open trace file. Windows: its handle; Linux: its descriptor.
struct TraceFileTraits {
  using Value = intptr_t;
  static Value Empty() { return -1; }
  static bool IsValid(Value v) { return v != -1; }
  static void Close(Value v);
};

class TraceSink {
 public:
  // Opens the target for appending as JudgeTraceFile allows; kNone when the trace goes there.
  TraceRefusal Open(std::u16string_view target);
  // The text as UTF-8, in one write. Failures are ignored: the trace never stops a start.
  void Write(std::u16string_view text);

 private:
  // The OS half of Open: the target opened (or made) for appending, with what was found.
  TraceFileFacts OpenFile(std::u16string_view target);

  UniqueHandle<TraceFileTraits> file_;
  bool standard_error_ = false;  // Linux "-": the process's own, not closed here
};

}  // namespace zev::os
