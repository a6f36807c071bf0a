// The project's one way into <windows.h>. Every Windows source includes this header instead,
// so the macros that shape the SDK are the same everywhere.
#pragma once
#ifndef _WIN32
#error "os/win32.h belongs to the Windows build only"
#endif

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif

#include <windows.h>

// The OS layer names its own functions after the platform's (os::CreateDirectory,
// os::LoadLibrary, ...). The SDK's A/W switching macros of those names would rename them, so
// they are removed here; Windows code always calls the W functions by their full names.
#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile
#undef GetEnvironmentVariable
#undef SetEnvironmentVariable
#undef ExpandEnvironmentStrings
#undef SetCurrentDirectory
#undef LoadLibrary
#undef GetProfileString
#undef WriteProfileString
#undef CreateProcess
#undef CreateEvent
#undef CreateMutex
#undef CreateFileMapping
#undef OpenFileMapping
#undef FindResource
#undef GetModuleFileName
#undef MessageBox
#undef GetUserName
#undef CreateSymbolicLink

#include <string>
#include <string_view>

namespace zev::os {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 text is passed to Win32 as wchar_t");

// The launcher's text type and the SDK's wide strings are the same bytes; these helpers only
// change the pointer type at the call.
inline const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline const wchar_t* W(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* W(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }

inline std::u16string FromW(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}
inline std::u16string FromW(const wchar_t* text, size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace zev::os
