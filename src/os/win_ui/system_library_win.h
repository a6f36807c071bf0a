// Libraries of the Windows system folder, loaded only when a call needs them.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include "os/handles_win.h"

namespace zev::os {

// Loads the library `name` from the system folder only: a bare name would search the
// application's folder (and more) first and take whatever DLL of that name lies there.
// Empty on failure, with the last error set. Released with the owner.
LoadedModule LoadSystemLibrary(const wchar_t* name);

}  // namespace zev::os
