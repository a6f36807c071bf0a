#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/report_file.h"

#include "os/file_system.h"
#include "os/handles_win.h"
#include "os/win32.h"
#include "util/strings.h"

namespace zev::os {

namespace {

constexpr std::u16string_view kPrefix = u"zevlaunch-startup-";

std::optional<std::u16string> TemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return FromW(buffer, length);
}

// Report files of starts that have ended: the file of a running start is still open in
// its VM without delete sharing, so deleting it fails and it stays.
void RemoveLeftOvers(const std::u16string& folder) {
  DirectorySearch search;
  if (!search.First(folder + std::u16string(kPrefix) + u"*.txt")) return;
  do {
    ::DeleteFileW(W(folder + search.Name()));
  } while (search.Next());
}

}  // namespace

std::optional<std::u16string> NewReportFileName() {
  const std::optional<std::u16string> folder = TemporaryFolder();
  if (!folder) return std::nullopt;
  RemoveLeftOvers(*folder);
  return *folder + std::u16string(kPrefix) + ToDecimalUnsigned(::GetCurrentProcessId()) + u"-" +
         ToDecimalUnsigned(::GetTickCount64()) + u".txt";
}

void WriteToStandardError(std::string_view bytes) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace zev::os
