#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/file_system.h"

#include <vector>

#include "os/handles_win.h"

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

bool DirectorySearch::IsDirectory() const {
  return (state_->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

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

bool DeleteFile(std::u16string_view path) {
  const std::u16string text(path);
  return ::DeleteFileW(W(text)) != FALSE;
}

uint32_t ReadFileHeader(std::u16string_view path, uint32_t& header) {
  const std::u16string text(path);
  KernelHandle file(::CreateFileW(W(text), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ::GetLastError();
  DWORD read = 0;
  if (!::ReadFile(file.Get(), &header, sizeof header, &read, nullptr)) return ::GetLastError();
  return 0;
}

}  // namespace zev::os
