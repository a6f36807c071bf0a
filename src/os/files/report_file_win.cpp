#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/files/report_file.h"

#include "os/environment.h"
#include "os/files/file_system.h"
#include "os/handles_win.h"
#include "os/win32.h"
#include "util/strings.h"

// After <windows.h>, which it builds on: RtlGenRandom (advapi32's SystemFunction036).
#include <ntsecapi.h>

namespace zev::os {

namespace {

constexpr std::u16string_view kPrefix = u"zevlaunch-startup-";
constexpr size_t kRandomDigits = 16;
constexpr int kAttempts = 8;

std::optional<std::u16string> TemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return FromW(buffer, length);
}

// The user's local application data folder, where the temporary folder takes no file (a
// TEMP that names no folder): the report must reach the box all the same.
std::optional<std::u16string> LocalApplicationData() {
  std::optional<std::u16string> folder = GetEnvironmentVariable(u"LOCALAPPDATA");
  if (!folder || folder->empty()) return std::nullopt;
  if (folder->back() != u'\\') folder->push_back(u'\\');
  return folder;
}

// 64 bits from the system's random number generator, as hexadecimal digits: nobody can
// take the name before this process does.
std::optional<std::u16string> RandomDigits() {
  unsigned char bytes[kRandomDigits / 2] = {};
  if (!::RtlGenRandom(bytes, sizeof bytes)) return std::nullopt;
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string digits;
  for (unsigned char byte : bytes) digits += {kDigits[byte >> 4], kDigits[byte & 15]};
  return digits;
}

// The process id of a name this launcher made, "zevlaunch-startup-<id>-<16 hex digits>.txt";
// nothing for any other name (the user's own "zevlaunch-startup-notes.txt").
std::optional<DWORD> MakerOf(std::u16string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(u".txt")) return std::nullopt;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 4);
  const size_t dash = name.find(u'-');
  if (dash == std::u16string_view::npos || dash == 0 || dash > 10 || name.size() - dash - 1 != kRandomDigits) {
    return std::nullopt;
  }
  uint64_t id = 0;
  for (char16_t c : name.substr(0, dash)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    id = id * 10 + static_cast<uint64_t>(c - u'0');
  }
  for (char16_t c : name.substr(dash + 1)) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return std::nullopt;
  }
  return id <= MAXDWORD ? std::optional<DWORD>(static_cast<DWORD>(id)) : std::nullopt;
}

// Whether the process with this id has ended (or no process has it).
bool HasEnded(DWORD id) {
  const KernelHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  return ::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
}

// Report files of earlier starts whose process has ended (one killed before it could
// remove its own). Files of running starts, and every file of another name, stay.
void RemoveLeftOvers(const std::u16string& folder) {
  DirectorySearch search;
  if (!search.First(folder + std::u16string(kPrefix) + u"*.txt")) return;
  do {
    const std::optional<DWORD> maker = MakerOf(search.Name());
    if (maker && *maker != ::GetCurrentProcessId() && HasEnded(*maker)) ::DeleteFileW(W(folder + search.Name()));
  } while (search.Next());
}

// A new empty file in the folder, created here so that it is this process's own.
std::optional<std::u16string> CreateIn(const std::u16string& folder) {
  RemoveLeftOvers(folder);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::optional<std::u16string> digits = RandomDigits();
    if (!digits) return std::nullopt;
    const std::u16string name =
        folder + std::u16string(kPrefix) + ToDecimalUnsigned(::GetCurrentProcessId()) + u"-" + *digits + u".txt";
    const KernelHandle file(::CreateFileW(W(name), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (file) return name;
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::u16string> NewReportFileName() {
  for (const std::optional<std::u16string>& folder : {TemporaryFolder(), LocalApplicationData()}) {
    if (!folder) continue;
    if (std::optional<std::u16string> name = CreateIn(*folder)) return name;
  }
  return std::nullopt;
}

void RemoveReportFile(const std::u16string& name, intptr_t runtime_handle) {
  // The runtime opens its files without sharing their deletion: its handle goes first.
  if (runtime_handle != 0 && runtime_handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(runtime_handle));
  ::DeleteFileW(W(name));
}

void WriteToStandardError(std::string_view bytes) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace zev::os
