// File-system helpers that accept paths of any length: the long-path rule, a file finder,
// path components and the creation of an output file's missing folders.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/paths.h"
#include "os/file_system.h"

namespace zev {

// \\?\ put in front of a path (Windows long-path form).
std::u16string AddLongPathPrefix(std::u16string_view path);

// Windows: an absolute path of 260 characters or more that does not begin with \\?\ gets the
// prefix (a network path the \\?\UNC\ form); shorter and relative ones stay as they are.
// Used for the directory search, folder creation and folder removal. Linux: paths are
// passed unchanged.
std::u16string ApplyLongPathRule(std::u16string_view path);

// Tells whether a name exists through the platform's directory search. The search stays
// open until the next FindFile or the end of the finder.
class FileFinder {
 public:
  // True when an entry is found and its full path can be formed; false otherwise, with the
  // platform's last error set (kErrorInvalidName when the full path cannot be formed).
  bool FindFile(std::u16string_view name);
  bool Found() const { return found_; }
  std::u16string FoundName() const { return search_.Name(); }

 private:
  os::DirectorySearch search_;
  bool found_ = false;
};

// Removes an empty folder, with the long-path rule. True when removed.
bool RemoveDirectoryLong(std::u16string_view path);

// The root followed by the names between separators. Windows: the root of \\?\C:\a is
// \\?\C:, of \\server\share\f is \\server, of C:\a is C:, of a relative path its first
// folder; a path starting with a single '\' has an empty root, which is left out. Linux: an
// absolute path's root is "/".
std::vector<std::u16string> SplitPathComponents(std::u16string_view path, PathStyle style = kNativePathStyle);

// Creates the folders of a file path that do not exist yet; neither the root component nor
// the file itself is created, and a relative path's first folder is never created. A
// folder this call created is removed again when the next level cannot be made. 0 on
// success (or when nothing had to be created), else the error of the last failed creation.
uint32_t CreateParentDirectories(std::u16string_view file_path);

}  // namespace zev
