#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/win_ui/system_library_win.h"

#include <string>

namespace zev::os {

// Systems whose loader lacks LOAD_LIBRARY_SEARCH_SYSTEM32 refuse the flag; they get the
// same file by its full path.
LoadedModule LoadSystemLibrary(const wchar_t* name) {
  LoadedModule module(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (module || ::GetLastError() != ERROR_INVALID_PARAMETER) return module;
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return module;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  module.Reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  return module;
}

}  // namespace zev::os
