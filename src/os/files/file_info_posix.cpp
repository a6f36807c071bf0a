#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/files/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "os/handles_posix.h"
#include "util/utf.h"

namespace zev::os {

namespace {

FileInfo InfoOf(const struct stat& status) {
  FileInfo info;
  if (S_ISREG(status.st_mode)) info.kind = FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) info.kind = FileKind::kDirectory;
  info.link = S_ISLNK(status.st_mode);
  info.size = info.kind == FileKind::kRegular ? static_cast<uint64_t>(status.st_size) : 0;
  info.modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  info.owned_by_user = status.st_uid == ::geteuid();
  info.owned_by_root = status.st_uid == 0;
  info.writable_by_others = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  info.sticky = (status.st_mode & S_ISVTX) != 0;
  info.executable = (status.st_mode & S_IXUSR) != 0;
  return info;
}

}  // namespace

std::optional<FileInfo> QueryFileInfo(std::u16string_view path, bool follow_links) {
  const std::string name = Utf16ToUtf8(path);
  struct stat status {};
  const int result = follow_links ? ::stat(name.c_str(), &status) : ::lstat(name.c_str(), &status);
  if (result != 0) return std::nullopt;
  return InfoOf(status);
}

bool CreateNewFile(std::u16string_view path) {
  FileDescriptor file(::open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  return file.IsValid();
}

uint32_t CreatePrivateDirectory(std::u16string_view path) {
  return ::mkdir(Utf16ToUtf8(path).c_str(), 0700) == 0 ? 0 : static_cast<uint32_t>(errno);
}

bool MoveFileOver(std::u16string_view from, std::u16string_view to) {
  return ::rename(Utf16ToUtf8(from).c_str(), Utf16ToUtf8(to).c_str()) == 0;
}

bool FlushFileData(std::u16string_view path) {
  FileDescriptor file(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  return file.IsValid() && ::fsync(file.Get()) == 0;
}

bool RemoveFile(std::u16string_view path) { return ::unlink(Utf16ToUtf8(path).c_str()) == 0; }

std::optional<uint64_t> FreeDiskSpace(std::u16string_view folder) {
  struct statvfs volume {};
  if (::statvfs(Utf16ToUtf8(folder).c_str(), &volume) != 0) return std::nullopt;
  return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
}

}  // namespace zev::os
