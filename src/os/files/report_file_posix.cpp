#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/files/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/environment.h"
#include "os/handles_posix.h"
#include "util/utf.h"

namespace zev::os {

// Created here, exclusively and readable by the user only, so that a name in a shared
// folder such as /tmp cannot be taken first by someone else.
std::optional<std::u16string> NewReportFileName() {
  std::u16string folder = GetEnvironmentVariable(u"TMPDIR").value_or(u"");
  if (folder.empty()) folder = u"/tmp";
  if (folder.back() != u'/') folder.push_back(u'/');
  std::string name = Utf16ToUtf8(folder) + "zevlaunch-startup-XXXXXX.txt";
  const FileDescriptor file(::mkstemps(name.data(), 4));
  if (!file) return std::nullopt;
  return Utf8ToUtf16(name);
}

void RemoveReportFile(const std::u16string& name, intptr_t) { ::unlink(Utf16ToUtf8(name).c_str()); }

void WriteToStandardError(std::string_view bytes) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
}

}  // namespace zev::os
