// Owner traits for the POSIX resources the launcher holds.
#pragma once
#ifdef _WIN32
#error "POSIX only"
#endif
#include <dirent.h>
#include <unistd.h>

#include "os/unique_handle.h"

namespace zev::os {

struct FileDescriptorTraits {
  using Value = int;
  static Value Empty() { return -1; }
  static bool IsValid(Value v) { return v >= 0; }
  static void Close(Value v) { ::close(v); }
};
using FileDescriptor = UniqueHandle<FileDescriptorTraits>;

struct DirectoryStreamTraits {
  using Value = DIR*;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::closedir(v); }
};
using DirectoryStream = UniqueHandle<DirectoryStreamTraits>;

}  // namespace zev::os
