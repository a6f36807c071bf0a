#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/win_ui/shell_folders_win.h"

#include "os/library.h"
#include "os/win_ui/system_library_win.h"

namespace zev::os {

namespace {

// FOLDERID_RoamingAppData and FOLDERID_LocalAppData, written out: the SDK's definitions
// need its GUID library linked.
constexpr GUID kRoamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
constexpr GUID kLocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};

using GetKnownFolderPathFunction = HRESULT(WINAPI*)(const GUID& folder, DWORD flags, HANDLE token, PWSTR* path);
using TaskMemoryFreeFunction = void(WINAPI*)(LPVOID memory);

std::optional<std::u16string> KnownFolder(const GUID& known) {
  const LoadedModule shell = LoadSystemLibrary(L"shell32.dll");
  const LoadedModule com = LoadSystemLibrary(L"ole32.dll");
  const auto get_path = LookupFunction<GetKnownFolderPathFunction>(shell.Get(), "SHGetKnownFolderPath");
  const auto free_memory = LookupFunction<TaskMemoryFreeFunction>(com.Get(), "CoTaskMemFree");
  if (get_path == nullptr || free_memory == nullptr) return std::nullopt;
  PWSTR path = nullptr;
  const HRESULT result = get_path(known, 0, nullptr, &path);
  std::optional<std::u16string> folder;
  if (SUCCEEDED(result) && path != nullptr && path[0] != L'\0') folder = FromW(path);
  free_memory(path);  // the shell's memory, also after a failure
  return folder;
}

}  // namespace

std::optional<std::u16string> RoamingAppDataFolder() { return KnownFolder(kRoamingAppData); }

std::optional<std::u16string> LocalAppDataFolder() { return KnownFolder(kLocalAppData); }

}  // namespace zev::os
