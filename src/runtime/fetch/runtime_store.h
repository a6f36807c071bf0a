// The per-user store of runtimes fetched on consent: one folder per archive, named by the
// archive's SHA-256, beside the temporaries of the start that is filling it and the lock
// that start holds. A folder of its own, apart from the class-data-sharing cache, whose
// cleanup never reaches it:
//   Windows  %LOCALAPPDATA%\zevlaunch-runtimes\<sha256>
//   Linux    $XDG_DATA_HOME/zevlaunch-runtimes/<sha256> (else ~/.local/share/...)
// A runtime folder is complete once it bears the marker file; it gets its name by one
// rename, with the marker inside, so no start ever sees half of one. Every folder from the
// store's root down must be the user's own: code is loaded from there.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The file inside a runtime folder whose presence says it is complete; it names the runtime
// root below the folder (the archive's top folder, commonly), and where the archive came from.
inline constexpr std::u16string_view kCompleteMarker = u"zevlaunch-runtime.complete";

// The base folder the store lies in (Windows: %LOCALAPPDATA%, else the shell's local
// application-data folder; Linux: $XDG_DATA_HOME, else $HOME/.local/share, relative values
// ignored); empty when there is none.
std::u16string RuntimeStoreBase();

// base / "zevlaunch-runtimes"; empty when `base` is.
std::u16string RuntimeStoreRootIn(std::u16string_view base);

struct RuntimeStore {
  std::u16string root;  // without a separator at its end

  std::u16string PathOf(std::u16string_view name) const;
  // The folder of one archive's runtime, and the names of this process's temporaries for it.
  std::u16string RuntimeFolder(std::u16string_view sha256_hex) const { return PathOf(sha256_hex); }
  std::u16string DownloadFile(std::u16string_view sha256_hex) const;
  std::u16string UnpackFolder(std::u16string_view sha256_hex) const;
  std::u16string RetiredFolder(std::u16string_view sha256_hex) const;
  std::u16string LockFile() const { return PathOf(u"lock"); }
};

// Whether a name in the store is a temporary of a fetch: <sha256>.<process id>.download,
// .unpack or .retired.
bool IsStoreTemporary(std::u16string_view name);

// Creates the store's root (for this user only) and checks that it, and the base folder's
// levels the launcher created, are the user's own, as for the sharing cache. False when
// the root cannot be made or fails the check.
bool PrepareRuntimeStore(const RuntimeStore& store);

// Whether the runtime folder of an archive is there and complete: a folder of the user's
// own, not a link, that only the user may write to, bearing the marker. Its runtime root,
// ending with a separator, when it is; nothing otherwise.
std::optional<std::u16string> CompleteRuntimeRoot(const RuntimeStore& store, std::u16string_view sha256_hex);

// The marker's text: the runtime root below the folder (empty for the folder itself), then
// the address it was fetched from.
std::string MarkerText(std::u16string_view root_below, std::u16string_view url);

// Removes every temporary of the store (what starts that were killed left), whatever its
// archive. Only the holder of the store's lock may call this: writers hold it while they
// write, so none is left then. Returns the names removed.
std::vector<std::u16string> RemoveStoreTemporaries(const RuntimeStore& store);

// Removes a folder and everything in it, links removed as links (never followed). True when
// nothing of it is left.
bool RemoveFolderTree(std::u16string_view folder);

}  // namespace zev
