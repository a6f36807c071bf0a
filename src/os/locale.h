// The language the launcher speaks in.
#pragma once
#include <cstdint>

namespace zev::os {

// Windows: SetThreadLocale(GetSystemDefaultLCID()) for the calling thread. Linux: nothing
// to do; the language comes from the locale variables.
void UseSystemDefaultLocale();

// The Windows language identifier of the calling thread's locale (Windows:
// LANGIDFROMLCID(GetThreadLocale())). Linux: the language of LC_ALL, LC_MESSAGES or LANG,
// whichever is set first, mapped to its Windows identifier; 0 when it names none the
// launcher knows ("C", "POSIX", unset).
uint16_t ThreadLanguage();

}  // namespace zev::os
