// Facts about one file or folder, and the few whole-file operations a cache of files that
// other processes may read at the same time needs: an exclusive new name, a move that
// replaces a name in one step, data flushed before a file gets a name others trust.
// Paths are passed to the platform unchanged; callers apply the long-path rule.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

enum class FileKind : uint8_t { kRegular, kDirectory, kOther };

struct FileInfo {
  FileKind kind = FileKind::kOther;
  bool link = false;     // the name itself is a symbolic link or reparse point
  uint64_t size = 0;     // bytes; 0 for folders
  int64_t modified = 0;  // last write, in the platform's units
  // POSIX: the owner is this process's effective user, the owner is root, group or others
  // may write, the sticky bit, the owner's execute bit. Windows examines no security
  // descriptor: the first is always true, the next three false, and every regular file
  // counts as executable.
  bool owned_by_user = true;
  bool owned_by_root = false;
  bool writable_by_others = false;
  bool sticky = false;
  bool executable = false;
};

// What the name refers to. With `follow_links` a link is followed to its target (and
// `link` is false); without, a link is described itself. Nothing when the name does not
// exist or cannot be examined.
std::optional<FileInfo> QueryFileInfo(std::u16string_view path, bool follow_links);

// Creates a new, empty file that only this user may read or write (POSIX mode 0600).
// False when the name exists already or the file cannot be created.
bool CreateNewFile(std::u16string_view path);

// Creates one folder that only this user may enter (POSIX mode 0700; Windows: the default
// security, which below the user's profile folders is the user's own). 0 on success, else
// the system error code (kErrorAlreadyExists when it is there already).
uint32_t CreatePrivateDirectory(std::u16string_view path);

// Gives a file a new name on the same volume, replacing a file of that name in one step:
// a reader opens either the old file or the new one. A read-only file may be moved.
// False on failure; the file then keeps its old name.
bool MoveFileOver(std::u16string_view from, std::u16string_view to);

// Writes a file's data to the disk. False when it cannot be opened or flushed.
bool FlushFileData(std::u16string_view path);

// Deletes a file, also one marked read-only (Windows). False on failure (Windows: also
// while another process has it open or mapped).
bool RemoveFile(std::u16string_view path);

// The bytes this user may still write on the volume that holds `folder`; nothing when the
// platform cannot tell.
std::optional<uint64_t> FreeDiskSpace(std::u16string_view folder);

}  // namespace zev::os
