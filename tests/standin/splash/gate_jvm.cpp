// A JVM library that holds the launcher at VM creation: JNI_CreateJavaVM waits until the
// file named by ZEV_GATE_OPEN exists (20 seconds at most), then fails with the code in
// ZEV_GATE_RESULT (default -1), so the launcher reports message 203 and ends with -1. While
// it waits, a test can look at the splash screen. Windows only: it takes the place of
// bin\server\jvm.dll in a staged runtime.
#include <windows.h>

#include <cwchar>

#define ZEV_EXPORT extern "C" __declspec(dllexport)

namespace {

bool Variable(const wchar_t* name, wchar_t* value, DWORD size) {
  const DWORD length = GetEnvironmentVariableW(name, value, size);
  return length > 0 && length < size;
}

}  // namespace

// jint is a long on 64-bit Windows; the argument blocks are not looked at.
ZEV_EXPORT long __stdcall JNI_GetDefaultJavaVMInitArgs(void*) { return 0; }

ZEV_EXPORT long __stdcall JNI_CreateJavaVM(void**, void**, void*) {
  wchar_t gate[32768];
  if (Variable(L"ZEV_GATE_OPEN", gate, 32768)) {
    for (int waited = 0; waited < 20000 && GetFileAttributesW(gate) == INVALID_FILE_ATTRIBUTES; waited += 20) {
      Sleep(20);
    }
  }
  wchar_t result[32];
  return Variable(L"ZEV_GATE_RESULT", result, 32) ? std::wcstol(result, nullptr, 10) : -1;
}
