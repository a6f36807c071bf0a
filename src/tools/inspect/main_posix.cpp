#ifdef _WIN32
#error "POSIX process entry"
#endif
// Process entry of the Linux zevlaunch-inspect: the arguments are read as the launcher reads
// its own, as UTF-8 (bytes that are not UTF-8 kept as they are).
#include <string>
#include <vector>

#include "os/locale.h"
#include "tools/inspect/inspect_command.h"
#include "util/utf.h"

int main(int argc, char** argv) {
  zev::os::UseSystemDefaultLocale();
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(zev::Utf8ToUtf16(argv[i]));
  return zev::inspect::RunInspectCommand(arguments);
}
