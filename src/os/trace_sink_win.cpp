#ifndef _WIN32
#error "Windows implementation"
#endif
#include <string>
#include <vector>

#include "os/handles_win.h"
#include "os/trace_sink.h"
#include "os/win32.h"
#include "util/path.h"
#include "util/utf.h"

namespace zev::os {

void TraceFileTraits::Close(Value v) { ::CloseHandle(reinterpret_cast<HANDLE>(v)); }

namespace {

// A SID of the process token (its user's, or the owner it gives new objects), copied out;
// empty when it cannot be read.
std::vector<unsigned char> TokenSid(TOKEN_INFORMATION_CLASS kind) {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const KernelHandle token(raw);
  DWORD size = 0;
  ::GetTokenInformation(token.Get(), kind, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !::GetTokenInformation(token.Get(), kind, buffer.data(), size, &size)) return {};
  const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                     : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
  std::vector<unsigned char> copy(::GetLengthSid(sid));
  if (!::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

// A protected DACL that grants the user alone full access: the security a new trace file
// is created with, so no inherited entry lets others read it.
struct UserOnlySecurity {
  std::vector<unsigned char> sid = TokenSid(TokenUser);
  std::vector<unsigned char> acl;
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES attributes{};

  bool Build() {
    if (sid.empty()) return false;
    acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid.size());
    auto* list = reinterpret_cast<ACL*>(acl.data());
    if (!::InitializeAcl(list, static_cast<DWORD>(acl.size()), ACL_REVISION)) return false;
    if (!::AddAccessAllowedAce(list, ACL_REVISION, FILE_ALL_ACCESS, sid.data())) return false;
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return false;
    if (!::SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE)) return false;
    ::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes = {sizeof attributes, &descriptor, FALSE};
    return true;
  }
};

// Whether the file's owner is the user, or the Administrators group where that is the owner
// this process gives the files it makes (an elevated administrator's process does).
bool OwnedByUser(HANDLE file, const std::vector<unsigned char>& user) {
  DWORD size = 0;
  ::GetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (size == 0 || !::GetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION, descriptor.data(), size, &size) ||
      !::GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted) || owner == nullptr) {
    return false;
  }
  if (!user.empty() && ::EqualSid(owner, const_cast<unsigned char*>(user.data()))) return true;
  std::vector<unsigned char> default_owner = TokenSid(TokenOwner);
  return !default_owner.empty() && ::IsWellKnownSid(default_owner.data(), WinBuiltinAdministratorsSid) &&
         ::EqualSid(owner, default_owner.data());
}

}  // namespace

TraceFileFacts TraceSink::OpenFile(std::u16string_view target) {
  using Opened = TraceFileFacts::Opened;
  constexpr DWORD kAccess = FILE_APPEND_DATA | SYNCHRONIZE | READ_CONTROL;
  constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // A reparse point (a symbolic link, a junction) in the last component is opened itself,
  // never followed.
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  const std::u16string path = ApplyLongPathRule(target);
  UserOnlySecurity security;
  // Without a DACL of its own the file is not created at all: better no trace than
  // arguments others may read.
  if (security.Build()) {
    HANDLE created = ::CreateFileW(W(path), kAccess, kSharing, &security.attributes, CREATE_NEW, kFlags, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      file_.Reset(reinterpret_cast<intptr_t>(created));
      return {.opened = Opened::kCreated};
    }
  }
  HANDLE file = ::CreateFileW(W(path), kAccess, kSharing, nullptr, OPEN_EXISTING, kFlags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  file_.Reset(reinterpret_cast<intptr_t>(file));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file, &information)) return {.opened = Opened::kExisting};
  if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return {.opened = Opened::kLink};
  return {.opened = Opened::kExisting,
          .regular =
              ::GetFileType(file) == FILE_TYPE_DISK && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY),
          .owned = OwnedByUser(file, security.sid)};
}

void TraceSink::Write(std::u16string_view text) {
  if (!file_.IsValid()) return;
  const std::string bytes = Utf16ToUtf8(text);
  DWORD written = 0;
  // An append handle writes each call at the end of the file as one piece.
  ::WriteFile(reinterpret_cast<HANDLE>(file_.Get()), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace zev::os
