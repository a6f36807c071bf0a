#ifndef _WIN32
#error "Windows implementation"
#endif
#include <algorithm>
#include <atomic>
#include <string>

#include "os/files/file_replace.h"
#include "os/handles_win.h"
#include "os/process_wait.h"
#include "os/win32.h"

namespace zev::os {

namespace {

constexpr DWORD kChunk = 1u << 24;  // the most one WriteFile call is given

DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(kChunk, bytes.size()));
    if (!::WriteFile(file, bytes.data(), wanted, &put, nullptr)) return ::GetLastError();
    if (put == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(put);
  }
  return ::FlushFileBuffers(file) ? ERROR_SUCCESS : ::GetLastError();
}

// Removes the temporary files that writers of the file killed halfway left behind: files
// of the name form whose writer has ended. Links and files of other names stay.
void RemoveLeftOverTemporaries(const TemporaryName& form) {
  const std::u16string pattern = form.folder + form.prefix + u"*.tmp";
  WIN32_FIND_DATAW found{};
  const FindHandle search(::FindFirstFileW(W(pattern), &found));
  if (!search) return;
  do {
    const std::u16string name = FromW(found.cFileName);
    const std::optional<uint32_t> writer = WriterOf(name, form);
    if (!writer || *writer == CurrentProcessId() || ProcessRuns(*writer)) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    ::DeleteFileW(W(form.folder + name));
  } while (::FindNextFileW(search.Get(), &found));
}

// A file that did not exist, made where no temporary file can be: a writer killed halfway
// leaves a shorter new file and loses nothing.
DWORD CreateInPlace(const std::u16string& path, std::string_view bytes) {
  const KernelHandle file(
      ::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ::GetLastError();
  return WriteAll(file.Get(), bytes);
}

// A new file beside the target, removed again unless it was moved into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::u16string& target) {
    static std::atomic<uint32_t> serial{0};
    const TemporaryName form = TemporaryNameOf(target);
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
      path_ = TemporaryPath(form, CurrentProcessId(), serial++);
      file_.Reset(::CreateFileW(W(path_), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      error_ = file_ ? ERROR_SUCCESS : ::GetLastError();
      if (!file_ && error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) break;
    }
    if (!file_) path_.clear();
  }
  ~TemporaryFile() {
    file_.Reset();
    if (!path_.empty()) ::DeleteFileW(W(path_));
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  explicit operator bool() const { return static_cast<bool>(file_); }
  DWORD Error() const { return error_; }

  // Writes and flushes the bytes and puts the file in the target's place. ReplaceFileW
  // keeps the target's attributes, security and creation time; where it cannot be used (a
  // new target, a file system without that support) a replacing move does the job.
  DWORD Commit(std::string_view bytes, const std::u16string& target) {
    if (const DWORD failed = WriteAll(file_.Get(), bytes)) return failed;
    file_.Reset();
    if (!::ReplaceFileW(W(target), W(path_), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) &&
        !::MoveFileExW(W(path_), W(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ::GetLastError();
    }
    path_.clear();
    return ERROR_SUCCESS;
  }

 private:
  KernelHandle file_;
  std::u16string path_;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace

uint32_t ReplaceFileContent(std::u16string_view path, std::string_view bytes) {
  const std::u16string target(path);
  const DWORD attributes = ::GetFileAttributesW(W(target));
  if (attributes == INVALID_FILE_ATTRIBUTES && ::GetLastError() != ERROR_FILE_NOT_FOUND) return ::GetLastError();
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // ReplaceFileW (as Wine implements it) puts a file in a folder's place, the folder's files
  // gone with it; a folder is no file to replace, as opening it for writing says.
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_ACCESS_DENIED;
  RemoveLeftOverTemporaries(TemporaryNameOf(target));
  TemporaryFile temporary(target);
  if (!temporary) return exists ? temporary.Error() : CreateInPlace(target, bytes);
  return temporary.Commit(bytes, target);
}

}  // namespace zev::os
