#ifndef _WIN32
#error "Windows implementation"
#endif
#include "app/command_line.h"
#include "os/win32.h"

namespace zev {

namespace {
std::vector<std::string> recorded;
}

std::vector<std::u16string> JavaArgumentsFromCommandLine() {
  return SplitCommandLine(os::FromW(::GetCommandLineW()));
}

// Windows reads its command line from the platform; nothing needs recording.
void RecordProcessArguments(int, char**) {}
const std::vector<std::string>& RecordedProcessArguments() { return recorded; }

}  // namespace zev
