// The encoding of a Windows INI file as the launcher will read it: the profile service takes
// a file without a byte-order mark in the ANSI code page (unless the launcher's manifest
// makes UTF-8 that code page), while Notepad saves UTF-8 without one. The launcher never
// looks at the bytes itself; the inspector does, to advise.
#pragma once
#include <optional>
#include <string>

namespace zev::inspect {

// The first key (or "[section]") of an INI file without a byte-order mark whose text beyond
// ASCII is well-formed UTF-8; nothing for a file with a mark, one that is ASCII only, or one
// whose bytes are no UTF-8 (written in a code page, then).
std::optional<std::u16string> KeyReadInAnsiCodePage(const std::u16string& ini_path);

// Whether the launcher executable's manifest makes UTF-8 its ANSI code page
// (<activeCodePage xmlns="...">UTF-8</activeCodePage>).
bool LauncherSelectsUtf8(const std::u16string& launcher_path);

}  // namespace zev::inspect
