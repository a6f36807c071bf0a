// The zevlaunch-inspect command: zevlaunch-inspect [--json] LAUNCHER [ARGUMENTS...]. Its own
// options come before LAUNCHER; what follows it are the launcher's arguments.
#pragma once
#include <string>
#include <vector>

namespace zev::inspect {

inline constexpr int kGoesAhead = 0;   // a launch, a hand-over or a forwarded request
inline constexpr int kWouldFail = 1;   // a failure or the JRE-not-found dialog
inline constexpr int kWrongUsage = 2;  // the command line, or a LAUNCHER that is no file

// Runs the command with the words after the program name; the report goes to standard
// output, usage errors to standard error. Returns the exit status.
int RunInspectCommand(const std::vector<std::u16string>& arguments);

}  // namespace zev::inspect
