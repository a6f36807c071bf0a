// The user's base folders for what the launcher keeps per user: the cache (the
// class-data-sharing archives) and the data (runtimes fetched on consent). Windows: both are
// %LOCALAPPDATA%, or the shell's local application-data folder when the variable is unset
// (a service, a scrubbed environment). Linux: $XDG_CACHE_HOME (else $HOME/.cache) and
// $XDG_DATA_HOME (else $HOME/.local/share); relative values are ignored, as the XDG base
// directory rules say.
#pragma once
#include <string>

namespace zev::os {

// The folder, without a separator at its end; empty when there is none.
std::u16string UserCacheBase();
std::u16string UserDataBase();

}  // namespace zev::os
