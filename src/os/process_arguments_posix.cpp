#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/process_arguments.h"
#include "util/utf.h"

namespace zev::os {

namespace {
std::vector<std::string> recorded;
}

void RecordProcessArguments(int argc, char** argv) { recorded.assign(argv, argv + argc); }

const std::vector<std::string>& RecordedProcessArguments() { return recorded; }

std::vector<std::u16string> JavaArgumentsFromCommandLine() {
  std::vector<std::u16string> arguments;
  for (size_t i = 1; i < recorded.size(); ++i) arguments.push_back(Utf8ToUtf16(recorded[i]));
  return arguments;
}

}  // namespace zev::os
