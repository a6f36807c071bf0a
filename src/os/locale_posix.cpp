#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/locale.h"

#include <cstdlib>
#include <string_view>

namespace zev::os {

namespace {

// Language part of a locale name such as de_DE.UTF-8 or nb_NO, as a Windows identifier with
// the sublanguage of the country the launcher's table uses.
uint16_t LanguageOfLocaleName(std::string_view name) {
  const std::string_view language = name.substr(0, name.find_first_of("_.@"));
  struct Entry {
    std::string_view code;
    uint16_t id;
  };
  static constexpr Entry kLanguages[] = {
      {"da", 0x0406}, {"de", 0x0407}, {"en", 0x0409}, {"fi", 0x040B}, {"fr", 0x040C},
      {"nl", 0x0413}, {"nb", 0x0414}, {"no", 0x0414}, {"nn", 0x0814}, {"sv", 0x041D},
  };
  for (const Entry& entry : kLanguages) {
    if (entry.code == language) return entry.id;
  }
  return 0;
}

}  // namespace

void UseSystemDefaultLocale() {}

uint16_t ThreadLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return LanguageOfLocaleName(value);
  }
  return 0;
}

}  // namespace zev::os
