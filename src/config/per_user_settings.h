// Where the runtime that a user chose in the JRE-not-found dialog is remembered: a small INI
// file per user, below the application-data folder (Windows: APPDATA; Linux:
// $XDG_CONFIG_HOME, else $HOME/.config).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zev {

// The application-data folder, however long. Windows: APPDATA, else the roaming
// application-data folder the shell knows. Linux: $XDG_CONFIG_HOME, else $HOME/.config,
// each only when absolute (a relative one would follow the current directory). Nothing
// when there is none: then no per-user file is read or written, since a path made without
// it would name a folder that anybody may create (the drive's root, the current one).
std::optional<std::u16string> ApplicationDataFolder();

// The product folder: the name with the nine characters a file name may not hold removed
// (\ ? " | > < : / *).
std::u16string ProductFolderName(std::u16string_view product_name);

// application-data folder / product folder / product code / file name of the executable
// with its extension replaced by ".ini". With `create_folders` the product and the code
// folders are created first (results not examined); the application-data folder itself is
// expected to exist. Nothing when there is no application-data folder.
std::optional<std::u16string> PerUserSettingsPath(std::u16string_view executable_path, std::u16string_view product_name,
                                                  std::u16string_view product_code, bool create_folders);

// The same, with the application-data folder given (for tests and callers that have it).
std::u16string PerUserSettingsPathIn(std::u16string_view data_folder, std::u16string_view executable_path,
                                     std::u16string_view product_name, std::u16string_view product_code,
                                     bool create_folders);

}  // namespace zev
