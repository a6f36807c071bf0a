// File-system primitives: the directory search, folders, a few whole-file operations.
// Paths are passed to the platform unchanged; the long-path rule is applied by the callers
// (os/folders.h), except by ResolvedPath and ShortPathName, which take paths of any length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

// The separator of this platform's paths, and the text that a folder path ends with.
#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// One directory search, the platform's FindFirstFileW / FindNextFileW / FindClose. The
// pattern may hold '*' and '?' in its last component; Linux matches them the same way and
// returns the matches in name order (directory order is arbitrary there). Files and folders
// are returned alike, "." and ".." included when the pattern matches them.
class DirectorySearch {
 public:
  DirectorySearch();
  ~DirectorySearch();
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // Starts a new search (ending any open one). False when nothing matches or the search
  // fails; the platform's last error is then set.
  bool First(std::u16string_view pattern);
  // Moves to the next match; false when there is none.
  bool Next();
  // Ends the search; harmless when none is open.
  void Close();

  // The current match: its name (no folder part) and whether it is a folder.
  std::u16string Name() const;
  bool IsDirectory() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Creates one folder with default security. 0 on success, else the system error code
// (kErrorAlreadyExists when it is there already).
uint32_t CreateDirectory(std::u16string_view path);

// Removes one empty folder. False on failure, with the last error set.
bool RemoveDirectory(std::u16string_view path);

// The full path of a name as the platform resolves it; nothing when it cannot.
std::optional<std::u16string> FullPathName(std::u16string_view path);

// Makes a folder the process's current directory. False when the platform refuses.
bool SetCurrentDirectory(std::u16string_view path);

// Opens an existing file for reading, shared with nobody, and reads up to four bytes into
// `header`. 0 on success, else the system error code of the failed open or read.
uint32_t ReadFileHeader(std::u16string_view path, uint32_t& header);

// What reading a regular file found: its bytes, or why there are none.
struct FileContent {
  std::string bytes;
  uint32_t error = 0;        // the system error code of a failed open or read (a folder's too)
  bool not_regular = false;  // a FIFO, a device, a socket: never read
  bool Ok() const { return error == 0 && !not_regular; }
};

// At most the first `limit` bytes of a regular file (all of it when it is shorter). A folder,
// a FIFO or a device is never opened for reading, so nothing here waits for a writer or
// reads for ever.
FileContent ReadRegularFile(std::u16string_view path, size_t limit = SIZE_MAX);

// ReadRegularFile's bytes; nothing when the file is missing, cannot be read or is no
// regular file.
std::optional<std::string> ReadFileStart(std::u16string_view path, size_t limit);

// The absolute path of an existing file or folder with every link (symbolic link, junction)
// resolved; Windows gives it without the \\?\ prefix (a network path as \\server\share\...).
// Nothing when it does not exist, cannot be opened or its links go round in a loop.
std::optional<std::u16string> ResolvedPath(std::u16string_view path);

// The text two file names share when the platform takes them for the same name: Windows
// compares names without regard to case, so the text is upper-cased (the invariant locale's
// rules); Linux names are case-sensitive and stay as they are.
std::u16string FileNameCaseKey(std::u16string_view name);

// The short (8.3) form of an existing path (Windows: GetShortPathNameW): every component that
// has a short name is replaced by it, the others stay long (a volume that keeps no short
// names gives the path back unchanged). Nothing when the path does not exist or cannot be
// read; Linux has no short names, so always nothing there.
std::optional<std::u16string> ShortPathName(std::u16string_view path);

}  // namespace zev::os
