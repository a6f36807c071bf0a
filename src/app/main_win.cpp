#ifndef _WIN32
#error "Windows process entry"
#endif
// Process entry of zevlaunch.exe, a GUI program without a console, and of
// zevlaunch-console.exe, the same program built for the console subsystem (the C runtime's
// console start-up reaches this entry too). The instance handle and the command line
// arguments are not used: the launcher reads its command line itself.
#include "app/launcher_app.h"
#include "os/win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return zev::RunLauncher(); }
