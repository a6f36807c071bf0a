#include "os/trace.h"

#include <chrono>

#include "os/console.h"
#include "os/environment.h"
#include "os/process_wait.h"
#include "os/trace_sink.h"

namespace zev::os {

namespace {

struct TraceState {
  bool enabled = false;
  std::chrono::steady_clock::time_point start;
  TraceSink sink;
};

TraceState& OpenedState() {
  auto* state = new TraceState;
  state->start = std::chrono::steady_clock::now();
  const std::optional<std::u16string> target = GetEnvironmentVariable(kTraceVariable);
  if (!target || target->empty()) return *state;
  const TraceRefusal refusal = state->sink.Open(*target);
  state->enabled = refusal == TraceRefusal::kNone;
  // Said once, where there is somewhere to say it (a Windows GUI start has no standard
  // error): a trace that silently went nowhere would look like a start that traced nothing.
  if (!state->enabled) {
    std::u16string why(kTraceVariable);
    why.append(u" is ignored: ").append(*target).append(u" ").append(DescribeTraceRefusal(refusal)).append(u"\n");
    WriteError(why);
  }
  return *state;
}

// Never destroyed: the VM's exit hook may trace while static objects are being torn down.
TraceState& State() {
  static TraceState& state = OpenedState();
  return state;
}

// Milliseconds with one decimal: enough to tell the steps of a start apart.
std::u16string Elapsed(std::chrono::steady_clock::time_point start) {
  const auto tenths =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 100;
  return ToDecimal(tenths / 10) + u"." + ToDecimal(tenths % 10);
}

void AppendEscaped(std::u16string& line, std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u'\n') {
      line += u"\\n";
    } else if (c != u'\r') {
      line.push_back(c);
    }
  }
}

}  // namespace

void StartTrace() { State(); }

bool TraceEnabled() { return State().enabled; }

void TraceLine(std::u16string_view text) {
  TraceState& state = State();
  if (!state.enabled) return;
  std::u16string line = Elapsed(state.start) + u" [" + ToDecimalUnsigned(CurrentProcessId()) + u"] ";
  AppendEscaped(line, text);
  line.push_back(u'\n');
  state.sink.Write(line);
}

}  // namespace zev::os
