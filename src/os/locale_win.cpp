#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/locale.h"

#include "os/win32.h"

namespace zev::os {

void UseSystemDefaultLocale() { ::SetThreadLocale(::GetSystemDefaultLCID()); }

uint16_t ThreadLanguage() { return LANGIDFROMLCID(::GetThreadLocale()); }

}  // namespace zev::os
