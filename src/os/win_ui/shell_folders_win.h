// Folders that the Windows shell keeps for the user.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <optional>
#include <string>

namespace zev::os {

// The user's roaming application-data folder as the shell knows it
// (SHGetKnownFolderPath(FOLDERID_RoamingAppData)), for a process started without APPDATA.
// The shell's libraries are loaded from the system folder for this call only. Nothing when
// the shell cannot say.
std::optional<std::u16string> RoamingAppDataFolder();

// The user's local application-data folder (FOLDERID_LocalAppData), the same way.
std::optional<std::u16string> LocalAppDataFolder();

}  // namespace zev::os
