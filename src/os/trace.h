// The launch trace. When the environment variable ZEVLAUNCH_TRACE names a file (Linux also
// "-" for standard error), the launcher appends one line per decision to it, each with the
// milliseconds since the trace began and the process id, so that launchers started from one
// another (a paired launcher, a later instance, the Java program's own children, which all
// inherit the variable) can share one file. A file the trace creates is readable by the
// user only: it records arguments, which may hold secrets; an existing file is appended to
// only when it is a regular file of the user's own, and a link is never followed (see
// os/trace_sink.h). A target refused or that cannot be opened (a folder, a read-only file,
// a FIFO, a name too long) is ignored, and standard error, where there is one, says why.
//
// Unset, the trace costs one environment lookup per process and creates nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/strings.h"

namespace zev::os {

inline constexpr std::u16string_view kTraceVariable = u"ZEVLAUNCH_TRACE";

// Reads the variable, opens the file and starts the trace's clock, so that the lines' times
// count from the start of the process. The spine calls it first thing; without it the
// first trace call does the same. Later calls do nothing.
void StartTrace();

// Whether the trace is on.
bool TraceEnabled();

// Appends "<milliseconds> [<process id>] <text>" and a line feed in one write, so lines of
// launchers writing at the same time may interleave but are never torn. Nothing when the
// trace is off. Line feeds inside the text are written as "\n".
void TraceLine(std::u16string_view text);

namespace trace_detail {
inline void Append(std::u16string& line, std::u16string_view part) { line += part; }
inline void Append(std::u16string& line, const char16_t* part) { line += part; }
inline void Append(std::u16string& line, char16_t part) { line.push_back(part); }
inline void Append(std::u16string& line, bool part) { line += part ? u"yes" : u"no"; }
template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
void Append(std::u16string& line, Number part) {
  if constexpr (std::is_signed_v<Number>) {
    line += ToDecimal(part);
  } else {
    line += ToDecimalUnsigned(part);
  }
}
}  // namespace trace_detail

// One trace line made of its parts (texts, characters, numbers, flags), built only when the
// trace is on.
template <typename... Parts>
void Trace(const Parts&... parts) {
  if (!TraceEnabled()) return;
  std::u16string line;
  (trace_detail::Append(line, parts), ...);
  TraceLine(line);
}

// A value as the trace shows it: in quotation marks, so that blanks at either end show.
inline std::u16string Quoted(std::u16string_view value) {
  std::u16string quoted(1, u'"');
  quoted.append(value).push_back(u'"');
  return quoted;
}

}  // namespace zev::os
