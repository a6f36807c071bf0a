#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/process_arguments.h"
#include "os/win32.h"
#include "util/tokenizer.h"

namespace zev::os {

namespace {
std::vector<std::string> recorded;
}

std::vector<std::u16string> JavaArgumentsFromCommandLine() { return SplitCommandLine(FromW(::GetCommandLineW())); }

// Windows reads its command line from the platform; nothing needs recording.
void RecordProcessArguments(int, char**) {}
const std::vector<std::string>& RecordedProcessArguments() { return recorded; }

}  // namespace zev::os
