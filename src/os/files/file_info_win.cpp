#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/files/file_info.h"

#include "os/handles_win.h"

namespace zev::os {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int64_t TimeOf(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FileInfo InfoOf(DWORD attributes, uint64_t size, const FILETIME& written) {
  FileInfo info;
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.kind = directory ? FileKind::kDirectory : FileKind::kRegular;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) info.kind = FileKind::kOther;
  info.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  info.size = directory ? 0 : size;
  info.modified = TimeOf(written);
  info.executable = info.kind == FileKind::kRegular;
  return info;
}

// GetFileAttributesExW describes a reparse point itself; its target is read through a
// handle opened without FILE_FLAG_OPEN_REPARSE_POINT.
std::optional<FileInfo> TargetInfo(const std::u16string& name) {
  KernelHandle file(::CreateFileW(W(name), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION data{};
  if (!file || !::GetFileInformationByHandle(file.Get(), &data)) return std::nullopt;
  const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  FileInfo info = InfoOf(data.dwFileAttributes, size, data.ftLastWriteTime);
  info.link = false;
  return info;
}

// Read-only files refuse deletion and opening for writing; the attribute is taken away
// for the operation. True when the file carried it.
bool ClearReadOnly(const std::u16string& name, DWORD& attributes) {
  attributes = ::GetFileAttributesW(W(name));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
  return ::SetFileAttributesW(W(name), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) != FALSE;
}

}  // namespace

std::optional<FileInfo> QueryFileInfo(std::u16string_view path, bool follow_links) {
  const std::u16string name(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(W(name), GetFileExInfoStandard, &data)) return std::nullopt;
  if (follow_links && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return TargetInfo(name);
  const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return InfoOf(data.dwFileAttributes, size, data.ftLastWriteTime);
}

bool CreateNewFile(std::u16string_view path) {
  const std::u16string name(path);
  KernelHandle file(::CreateFileW(W(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsValid();
}

uint32_t CreatePrivateDirectory(std::u16string_view path) {
  const std::u16string name(path);
  return ::CreateDirectoryW(W(name), nullptr) ? 0 : ::GetLastError();
}

bool MoveFileOver(std::u16string_view from, std::u16string_view to) {
  const std::u16string source(from), target(to);
  return ::MoveFileExW(W(source), W(target), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool FlushFileData(std::u16string_view path) {
  const std::u16string name(path);
  DWORD attributes = 0;
  const bool was_read_only = ClearReadOnly(name, attributes);
  bool flushed = false;
  {
    KernelHandle file(
        ::CreateFileW(W(name), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    flushed = file && ::FlushFileBuffers(file.Get());
  }
  if (was_read_only) ::SetFileAttributesW(W(name), attributes);
  return flushed;
}

bool RemoveFile(std::u16string_view path) {
  const std::u16string name(path);
  if (::DeleteFileW(W(name))) return true;
  DWORD attributes = 0;
  if (!ClearReadOnly(name, attributes)) return false;
  if (::DeleteFileW(W(name))) return true;
  ::SetFileAttributesW(W(name), attributes);
  return false;
}

std::optional<uint64_t> FreeDiskSpace(std::u16string_view folder) {
  const std::u16string name(folder);
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(W(name), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

}  // namespace zev::os
