#ifndef _WIN32
#error "Windows implementation"
#endif
#include <algorithm>

#include "os/handles_win.h"
#include "os/win32.h"
#include "tools/brand/target_file.h"
#include "util/strings.h"

namespace zev::brand {

struct SideFile::Handle {
  os::KernelHandle file;
};

namespace {

constexpr unsigned kAttempts = 100;
constexpr DWORD kChunk = 1u << 24;  // the most one WriteFile call is given

}  // namespace

std::u16string SystemReason(uint32_t error) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string reason = length ? os::FromW(text, length) : u"error " + ToDecimalUnsigned(error);
  if (text) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r' || reason.back() == u'.'))
    reason.pop_back();
  return reason;
}

Result<SideFile> SideFile::Create(const std::u16string& target, std::u16string_view tag) {
  auto handle = std::make_unique<Handle>();
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    const std::u16string path = SideFileName(target, tag, static_cast<unsigned>(::GetCurrentProcessId()) + attempt);
    handle->file.Reset(
        ::CreateFileW(os::W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle->file) return SideFile(path, std::move(handle));
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
      return SystemFailure(u"cannot create ", path, error);
  }
  return SystemFailure(u"cannot create a new file beside ", target, ERROR_FILE_EXISTS);
}

SideFile::SideFile(std::u16string path, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), handle_(std::move(handle)) {}

SideFile::SideFile(SideFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), handle_(std::move(other.handle_)) {}

SideFile::~SideFile() {
  if (handle_) handle_->file.Reset();
  if (!path_.empty()) ::DeleteFileW(os::W(path_));
}

Status SideFile::Write(ByteView bytes) {
  const HANDLE file = handle_->file.Get();
  for (size_t done = 0; done < bytes.size();) {
    DWORD put = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(kChunk, bytes.size() - done));
    if (!::WriteFile(file, bytes.data() + done, wanted, &put, nullptr) || put == 0)
      return SystemFailure(u"cannot write ", path_, ::GetLastError());
    done += put;
  }
  if (!::FlushFileBuffers(file)) return SystemFailure(u"cannot write ", path_, ::GetLastError());
  handle_->file.Reset();
  return {};
}

}  // namespace zev::brand
