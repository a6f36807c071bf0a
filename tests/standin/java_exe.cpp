// The stand-in runtime's java launcher (bin\java.exe), as the launcher starts it to
// assemble a class-data-sharing archive: it records how it was started (its command line,
// priority class, console, standard output, whether the archive's lock file is held by
// someone, the option variables it was given) in "<ZEV_STANDIN_RECORD>.assembler", and for
// -Xshare:dump with an existing class list writes an archive of its runtime's version to
// the -XX:SharedArchiveFile name, read-only as a VM leaves it.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/archive_image.h"

namespace {

std::wstring record_path;

void Record(const std::string& line) {
  std::ofstream(std::filesystem::path(record_path), std::ios::app | std::ios::binary) << line << "\n";
}

std::string Narrow(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(size > 0 ? size - 1 : 0, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::wstring ValueOf(const std::vector<std::wstring>& arguments, const std::wstring& prefix) {
  for (const std::wstring& argument : arguments) {
    if (argument.rfind(prefix, 0) == 0) return argument.substr(prefix.size());
  }
  return L"";
}

int FeatureVersion() {
  wchar_t path[32768];
  std::wstring folder(path, ::GetModuleFileNameW(nullptr, path, 32768));
  for (int i = 0; i < 2; ++i) folder = folder.substr(0, folder.rfind(L'\\'));
  std::ifstream release(std::filesystem::path(folder + L"\\release"));
  for (std::string line; std::getline(release, line);) {
    if (line.rfind("JAVA_VERSION=\"", 0) == 0) return std::atoi(line.c_str() + 14);
  }
  return 0;
}

// "<prefix><key>.<process>-<n>.tmp" is written under "<prefix><key>.lock".
std::wstring LockOf(const std::wstring& temporary) {
  const std::wstring without = temporary.substr(0, temporary.rfind(L".tmp"));
  return without.substr(0, without.rfind(L'.')) + L".lock";
}

const char* FileTypeName(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return "none";
  switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR: return "char";
    case FILE_TYPE_DISK: return "disk";
    case FILE_TYPE_PIPE: return "pipe";
    default: return "unknown";
  }
}

void RecordStart(const std::wstring& output) {
  Record("assembler command line " + Narrow(::GetCommandLineW()));
  char priority[32];
  wsprintfA(priority, "0x%lx", static_cast<unsigned long>(::GetPriorityClass(::GetCurrentProcess())));
  Record(std::string("assembler priority ") + priority);
  Record(std::string("assembler console ") + (::GetConsoleWindow() != nullptr ? "yes" : "no"));
  Record(std::string("assembler stdout ") + FileTypeName(::GetStdHandle(STD_OUTPUT_HANDLE)));
  Record(std::string("assembler JAVA_TOOL_OPTIONS ") +
         (::GetEnvironmentVariableW(L"JAVA_TOOL_OPTIONS", nullptr, 0) > 0 ? "set" : "unset"));
  const HANDLE lock =
      ::CreateFileW(LockOf(output).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  const DWORD error = ::GetLastError();
  if (lock != INVALID_HANDLE_VALUE) ::CloseHandle(lock);
  Record(std::string("assembler lock ") +
         (lock == INVALID_HANDLE_VALUE && error == ERROR_SHARING_VIOLATION ? "held" : "free"));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t value[32768];
  const DWORD length = ::GetEnvironmentVariableW(L"ZEV_STANDIN_RECORD", value, 32768);
  if (length == 0 || length >= 32768) return 2;
  record_path = std::wstring(value, length) + L".assembler";
  const std::vector<std::wstring> arguments(argv + 1, argv + argc);
  const std::wstring output = ValueOf(arguments, L"-XX:SharedArchiveFile=");
  RecordStart(output);
  const std::wstring list = ValueOf(arguments, L"-XX:SharedClassListFile=");
  const bool dump = ValueOf(arguments, L"-Xshare:") == L"dump";
  if (!dump || output.empty() || !std::filesystem::exists(std::filesystem::path(list))) {
    Record("assembler done: nothing assembled");
    return 1;
  }
  ::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
  {
    std::ofstream archive(std::filesystem::path(output), std::ios::binary | std::ios::trunc);
    const std::string image = zev::test::ArchiveImage(FeatureVersion(), true);
    archive.write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  ::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY);
  Record("assembler done: archive written " + Narrow(output));
  return 0;
}
