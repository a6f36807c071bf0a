// Owner traits for the Win32 resources the launcher holds.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include "os/unique_handle.h"
#include "os/win32.h"
#include "os/win_ui/gdi_win.h"

namespace zev::os {

// Kernel handles: the SDK uses both null and INVALID_HANDLE_VALUE for "no handle".
struct KernelHandleTraits {
  using Value = HANDLE;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr && v != INVALID_HANDLE_VALUE; }
  static void Close(Value v) { ::CloseHandle(v); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

struct FindHandleTraits {
  using Value = HANDLE;
  static Value Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Value v) { return v != nullptr && v != INVALID_HANDLE_VALUE; }
  static void Close(Value v) { ::FindClose(v); }
};
using FindHandle = UniqueHandle<FindHandleTraits>;

struct RegistryKeyTraits {
  using Value = HKEY;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::RegCloseKey(v); }
};
using RegistryKey = UniqueHandle<RegistryKeyTraits>;

struct MappedViewTraits {
  using Value = void*;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::UnmapViewOfFile(v); }
};
using MappedView = UniqueHandle<MappedViewTraits>;

struct GdiObjectTraits {
  using Value = HGDIOBJ;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { gdi::DeleteObject(v); }
};
using GdiObject = UniqueHandle<GdiObjectTraits>;

// Windows the launcher creates for itself alone (never dialogs, which end on their own).
struct WindowTraits {
  using Value = HWND;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::DestroyWindow(v); }
};
using OwnedWindow = UniqueHandle<WindowTraits>;

// A window's device context, given back to the window it came from.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) {
      LastErrorPreserver keep;
      ::ReleaseDC(window_, dc_);
    }
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Libraries that are loaded for one call and released after it (the JVM library and the
// native splash library are never released and are not held by this owner).
struct ModuleTraits {
  using Value = HMODULE;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::FreeLibrary(v); }
};
using LoadedModule = UniqueHandle<ModuleTraits>;

}  // namespace zev::os
