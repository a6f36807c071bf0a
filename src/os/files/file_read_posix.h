// Reading regular files whole, the POSIX way: opened without blocking and checked before a
// byte is read, so that a FIFO never holds the reader in open() and a device that never
// ends is never read. The profile service uses the two steps apart (it keeps the file open
// and its description); everyone else reads through os::ReadRegularFile.
#pragma once
#ifdef _WIN32
#error "POSIX only"
#endif
#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "os/handles_posix.h"

namespace zev::os {

enum class OpenOutcome { kOpened, kMissing, kFolder, kNotRegular, kFailed };

struct OpenedFile {
  OpenOutcome outcome = OpenOutcome::kFailed;
  int error = 0;  // errno of a failed open or fstat (ENOENT where nothing is)
};

// Opens the file for reading when it is a regular file; `info` describes it. With
// `named_by_link` given, also tells whether the path itself is a link (the path is then
// first opened without following one, which costs nothing when it is none).
OpenedFile OpenRegularFile(const std::string& path, FileDescriptor& file, struct stat& info,
                           bool* named_by_link = nullptr);

// Reads at most `limit` bytes of an opened file of `expected` bytes into `bytes`. 0 on
// success, else errno.
int ReadOpenedFile(int file, size_t expected, size_t limit, std::string& bytes);

}  // namespace zev::os
