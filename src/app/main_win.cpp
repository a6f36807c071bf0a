#ifndef _WIN32
#error "Windows process entry"
#endif
// Process entry of zevlaunch.exe, a GUI program without a console. The instance handle and
// the command line arguments are not used: the launcher reads its command line itself.
#include "app/launcher_app.h"
#include "os/win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return zev::RunLauncher(); }
