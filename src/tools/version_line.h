// The line a companion command prints for --version: its name and the project's version,
// the one the launcher's FileVersion resource carries, the same on both targets.
#pragma once
#include <string>
#include <string_view>

#include "util/strings.h"
#include "version.h"

namespace zev {

inline std::u16string VersionLine(std::u16string_view command) {
  return std::u16string(command) + u" " + Ascii(ZEV_FILE_VERSION_STRING) + u"\n";
}

}  // namespace zev
