// The stand-in runtime's bin\java.dll: any small library marks a runtime folder.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
