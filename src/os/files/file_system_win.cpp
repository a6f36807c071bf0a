#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/files/file_system.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "os/handles_win.h"
#include "util/path.h"

namespace zev::os {

struct DirectorySearch::State {
  FindHandle handle;
  WIN32_FIND_DATAW data{};
};

DirectorySearch::DirectorySearch() : state_(std::make_unique<State>()) {}
DirectorySearch::~DirectorySearch() = default;

bool DirectorySearch::First(std::u16string_view pattern) {
  Close();
  const std::u16string text(pattern);
  state_->handle.Reset(::FindFirstFileW(W(text), &state_->data));
  return state_->handle.IsValid();
}

bool DirectorySearch::Next() {
  return state_->handle.IsValid() && ::FindNextFileW(state_->handle.Get(), &state_->data) != FALSE;
}

void DirectorySearch::Close() { state_->handle.Reset(); }

std::u16string DirectorySearch::Name() const { return FromW(state_->data.cFileName); }

bool DirectorySearch::IsDirectory() const { return (state_->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

uint32_t CreateDirectory(std::u16string_view path) {
  const std::u16string text(path);
  return ::CreateDirectoryW(W(text), nullptr) ? 0 : ::GetLastError();
}

bool RemoveDirectory(std::u16string_view path) {
  const std::u16string text(path);
  return ::RemoveDirectoryW(W(text)) != FALSE;
}

std::optional<std::u16string> FullPathName(std::u16string_view path) {
  const std::u16string text(path);
  const DWORD needed = ::GetFullPathNameW(W(text), 0, nullptr, nullptr);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> buffer(needed + 1);
  const DWORD length = ::GetFullPathNameW(W(text), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  return FromW(buffer.data(), length);
}

bool SetCurrentDirectory(std::u16string_view path) {
  const std::u16string text(path);
  return ::SetCurrentDirectoryW(W(text)) != FALSE;
}

uint32_t ReadFileHeader(std::u16string_view path, uint32_t& header) {
  const std::u16string text(path);
  KernelHandle file(::CreateFileW(W(text), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ::GetLastError();
  DWORD read = 0;
  if (!::ReadFile(file.Get(), &header, sizeof header, &read, nullptr)) return ::GetLastError();
  return 0;
}

// The most room a read takes ahead of the bytes themselves.
constexpr uint64_t kReserveLimit = uint64_t{256} << 20;

FileContent ReadRegularFile(std::u16string_view path, size_t limit) {
  const std::u16string text(path);
  KernelHandle file(::CreateFileW(W(text), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  FileContent content;
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; pipes and devices are no disk files.
  if (!file) {
    content.error = ::GetLastError();
    return content;
  }
  if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
    content.not_regular = true;
    return content;
  }
  LARGE_INTEGER size{};
  // Room for the whole file at once, where its size is believable.
  if (::GetFileSizeEx(file.Get(), &size) &&
      static_cast<uint64_t>(size.QuadPart) <= std::min<uint64_t>(limit, kReserveLimit)) {
    content.bytes.reserve(static_cast<size_t>(size.QuadPart));
  }
  std::vector<char> buffer(1 << 16);
  while (content.bytes.size() < limit) {
    const DWORD wanted = static_cast<DWORD>(std::min(buffer.size(), limit - content.bytes.size()));
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer.data(), wanted, &read, nullptr)) {
      content.error = ::GetLastError();
      return content;
    }
    if (read == 0) break;
    content.bytes.append(buffer.data(), read);
  }
  return content;
}

namespace {

// GetFinalPathNameByHandleW reports a local path as \\?\C:\... and a network one as
// \\?\UNC\server\share\...; the launcher's paths have neither prefix.
std::u16string WithoutFinalPathPrefix(std::u16string path) {
  constexpr std::u16string_view kUnc = u"\\\\?\\UNC\\";
  constexpr std::u16string_view kLocal = u"\\\\?\\";
  if (path.starts_with(kUnc)) return u"\\\\" + path.substr(kUnc.size());
  if (path.starts_with(kLocal)) return path.substr(kLocal.size());
  return path;
}

}  // namespace

std::optional<std::u16string> ResolvedPath(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  const std::u16string text = ApplyLongPathRule(path);
  // No access is asked for: the handle only names the file. Backup semantics open folders too.
  KernelHandle file(::CreateFileW(W(text), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::nullopt;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = ::GetFinalPathNameByHandleW(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return WithoutFinalPathPrefix(FromW(buffer.data(), length));
    buffer.resize(length + 1);
  }
  return std::nullopt;
}

std::u16string FileNameCaseKey(std::u16string_view name) {
  if (name.empty() || name.size() > INT_MAX) return std::u16string(name);
  std::u16string key(name);
  const int length = static_cast<int>(key.size());
  // Upper-casing keeps the length of every UTF-16 unit, so the result fits in place.
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, W(key.c_str()), length, W(key.data()), length, nullptr,
                      nullptr, 0) == 0) {
    return std::u16string(name);
  }
  return key;
}

std::optional<std::u16string> ShortPathName(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  const std::u16string long_form = ApplyLongPathRule(path);
  const bool prefixed = long_form.size() != path.size();
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = ::GetShortPathNameW(W(long_form), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      std::u16string short_form = FromW(buffer.data(), length);
      return prefixed ? WithoutFinalPathPrefix(std::move(short_form)) : short_form;
    }
    buffer.resize(length + 1);
  }
  return std::nullopt;
}

}  // namespace zev::os
