#ifdef _WIN32
#error "POSIX implementation"
#endif
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "os/files/file_replace.h"
#include "os/handles_posix.h"
#include "os/process_wait.h"
#include "util/utf.h"

namespace zev::os {

namespace {

int WriteAll(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(file, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// A file that did not exist, made where no temporary file can be: a writer killed halfway
// leaves a shorter new file and loses nothing. A file found there meanwhile is left alone.
int CreateInPlace(const std::string& path, std::string_view bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  struct stat info {};
  if (!file || ::fstat(file.Get(), &info) != 0) return errno;
  if (info.st_size != 0) return EEXIST;
  return WriteAll(file.Get(), bytes);
}

// Removes the temporary files that writers of `target` killed halfway left behind: files of
// the name form whose writer has ended, owned by this user or by the file's owner (a root
// writer gives its temporary file that owner). Links and files of other names stay.
void RemoveLeftOverTemporaries(const TemporaryName& form, std::optional<uid_t> file_owner) {
  const std::string folder = form.folder.empty() ? std::string(".") : Utf16ToUtf8(form.folder);
  const DirectoryStream listing(::opendir(folder.c_str()));
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.Get())) {
    const std::optional<uint32_t> writer = WriterOf(Utf8ToUtf16(entry->d_name), form);
    if (!writer || *writer == CurrentProcessId() || ProcessRuns(*writer)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(listing.Get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
      continue;
    if (info.st_uid != ::geteuid() && info.st_uid != file_owner) continue;
    ::unlinkat(::dirfd(listing.Get()), entry->d_name, 0);
  }
}

// A new file beside another, removed again unless it was renamed into place.
class TemporaryFile {
 public:
  // Made in the folder of `target` with the permissions `mode` (0666 less the umask for a
  // file that did not exist before). Empty when the folder takes no new file; Error() says why.
  TemporaryFile(const std::string& target, std::optional<mode_t> mode) {
    static std::atomic<uint32_t> serial{0};
    const TemporaryName form = TemporaryNameOf(Utf8ToUtf16(target));
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
      path_ = Utf16ToUtf8(TemporaryPath(form, CurrentProcessId(), serial++));
      // Until it has the file's own permissions nobody else may open it.
      file_.Reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? 0600 : 0666));
      error_ = file_ ? 0 : errno;
      if (!file_ && errno != EEXIST) break;
    }
    if (!file_) path_.clear();
    if (file_ && mode && ::fchmod(file_.Get(), *mode) != 0) {
      error_ = errno;
      Discard();
    }
  }
  ~TemporaryFile() { Discard(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Get() const { return file_.Get(); }
  int Error() const { return error_; }
  explicit operator bool() const { return static_cast<bool>(file_); }

  // Flushes the file and renames it to `target`.
  int Commit(const std::string& target) {
    if (::fsync(file_.Get()) != 0) return errno;
    file_.Reset();
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    path_.clear();
    return 0;
  }

 private:
  void Discard() {
    file_.Reset();
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
  }

  FileDescriptor file_;
  std::string path_;
  int error_ = 0;
};

// Gives the new file the old one's owner where that differs from the writer; the error
// when that is not allowed.
int TakeOwner(int file, const struct stat& old) {
  struct stat now {};
  if (::fstat(file, &now) != 0) return errno;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return 0;
  // Changing the owner clears set-user and set-group bits, so the mode is set again after it.
  if (::fchown(file, old.st_uid, old.st_gid) != 0 || ::fchmod(file, old.st_mode & 07777) != 0) return errno;
  return 0;
}

// The file the path names: a link's target, so that the rename replaces the file and the
// link stays a link. Nothing for a link that leads nowhere.
std::optional<std::string> FileNamedBy(const std::string& path, bool exists) {
  if (!exists) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return std::nullopt;
    return path;
  }
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (resolved == nullptr) return std::nullopt;
  return std::string(resolved.get());
}

// Replaces the content; `old` describes the file as it is, null when there is none.
int Replace(const std::string& path, std::string_view bytes, const struct stat* old) {
  const std::optional<std::string> target = FileNamedBy(path, old != nullptr);
  if (!target) return old == nullptr ? CreateInPlace(path, bytes) : (errno != 0 ? errno : ENOENT);
  RemoveLeftOverTemporaries(TemporaryNameOf(Utf8ToUtf16(*target)),
                            old ? std::optional<uid_t>(old->st_uid) : std::nullopt);
  TemporaryFile temporary(*target, old ? std::optional<mode_t>(old->st_mode & 07777) : std::nullopt);
  if (!temporary) return old == nullptr ? CreateInPlace(path, bytes) : temporary.Error();
  if (old) {
    if (const int refused = TakeOwner(temporary.Get(), *old)) return refused;
  }
  if (const int failed = WriteAll(temporary.Get(), bytes)) return failed;
  return temporary.Commit(*target);
}

}  // namespace

uint32_t ReplaceFileContent(std::u16string_view path, std::string_view bytes) {
  const std::string file = Utf16ToUtf8(path);
  struct stat old {};
  const bool exists = ::stat(file.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return static_cast<uint32_t>(errno);
  return static_cast<uint32_t>(Replace(file, bytes, exists ? &old : nullptr));
}

}  // namespace zev::os
