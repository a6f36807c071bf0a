// File-system helpers that accept paths of any length (they apply the long-path rule of
// util/path.h): a file finder, folder removal and the creation of an output file's missing
// folders.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/files/file_system.h"
#include "util/path.h"

namespace zev::os {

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

// Whether the name exists, through a FileFinder of its own.
bool NameExists(std::u16string_view name);

// Removes an empty folder, with the long-path rule. True when removed.
bool RemoveDirectoryLong(std::u16string_view path);

// Creates the folders of a file path that do not exist yet; neither the root component nor
// the file itself is created, and a relative path's first folder is never created. A
// folder this call created is removed again when the next level cannot be made. 0 on
// success (or when nothing had to be created), else the error of the last failed creation.
uint32_t CreateParentDirectories(std::u16string_view file_path);

}  // namespace zev::os
