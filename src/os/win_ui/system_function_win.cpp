#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/win_ui/system_function_win.h"

#include "os/win_ui/system_library_win.h"

namespace zev::os {

namespace {

const wchar_t* FileNameOf(SystemLibrary library) {
  switch (library) {
    case SystemLibrary::kCommonControls: return L"comctl32.dll";
    case SystemLibrary::kGdi: return L"gdi32.dll";
    case SystemLibrary::kGdiPlus: return L"gdiplus.dll";
    case SystemLibrary::kCom: return L"ole32.dll";
    case SystemLibrary::kShell: return L"shell32.dll";
    case SystemLibrary::kWinHttp: return L"winhttp.dll";
    case SystemLibrary::kBcrypt: return L"bcrypt.dll";
  }
  return L"";
}

constexpr size_t kLibraryCount = 7;

}  // namespace

HMODULE SystemLibraryModule(SystemLibrary library) {
  static std::atomic<HMODULE> loaded[kLibraryCount] = {};
  std::atomic<HMODULE>& slot = loaded[static_cast<size_t>(library)];
  HMODULE module = slot.load(std::memory_order_acquire);
  if (module == nullptr) {
    // These libraries register window classes as they are loaded, inside the loader's lock.
    // Wine starts the windowing of a process once, on its first use, and that start takes
    // the loader's lock too: another thread starting it at this moment would wait for the
    // lock while this one waits for the start. Started here first, nothing waits.
    ::GetDesktopWindow();
    module = LoadSystemLibrary(FileNameOf(library)).Release();
    slot.store(module, std::memory_order_release);
  }
  return module;
}

}  // namespace zev::os
