// File-system primitives: the directory search, folders, a few whole-file operations.
// Paths are passed to the platform unchanged; the long-path rule is applied by the callers
// in util/file_system.
#pragma once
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

// Deletes a file. False on failure.
bool DeleteFile(std::u16string_view path);

// Opens an existing file for reading, shared with nobody, and reads up to four bytes into
// `header`. 0 on success, else the system error code of the failed open or read.
uint32_t ReadFileHeader(std::u16string_view path, uint32_t& header);

}  // namespace zev::os
