#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/process.h"

#include <vector>

#include "os/handles_win.h"
#include "os/win32.h"
#include "util/command_quoting.h"

namespace zev::os {

void ChildProcessTraits::Close(Value v) { ::CloseHandle(reinterpret_cast<HANDLE>(v)); }

std::optional<int32_t> ChildProcess::WaitForExitCode() {
  if (!Started()) return std::nullopt;
  const HANDLE process = reinterpret_cast<HANDLE>(process_.Get());
  if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return std::nullopt;
  return static_cast<int32_t>(code);
}

ChildProcess StartWithOwnCommandLine(std::u16string_view program, const std::vector<std::string>&) {
  const std::u16string application(program);
  // CreateProcessW may write into the command line it is given, so it gets a copy.
  std::u16string command_line = FromW(::GetCommandLineW());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(W(application), W(command_line.data()), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    return {};
  }
  ::CloseHandle(info.hThread);
  return ChildProcess(reinterpret_cast<intptr_t>(info.hProcess));
}

namespace {

// The attribute list that names the only handles the child inherits.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return;
    }
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      ::DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritedHandles() {
    if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST List() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// This process's environment block without the variables named (compared without regard
// to case, as Windows names are); "=C:"-style entries stay.
std::u16string EnvironmentWithout(const std::vector<std::u16string>& removed) {
  std::u16string block;
  wchar_t* strings = ::GetEnvironmentStringsW();
  if (strings == nullptr) return block;
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += ::lstrlenW(entry) + 1) {
    const std::u16string text = FromW(entry);
    bool keep = true;
    for (const std::u16string& name : removed) {
      keep = keep && !(text.size() > name.size() && text[name.size()] == u'=' &&
                       ::CompareStringOrdinal(W(text.data()), static_cast<int>(name.size()), W(name), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL);
    }
    if (keep) block.append(text).push_back(u'\0');
  }
  ::FreeEnvironmentStringsW(strings);
  if (block.empty()) block.push_back(u'\0');
  block.push_back(u'\0');
  return block;
}

KernelHandle OpenNullDevice() {
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr,
                                  .bInheritHandle = TRUE};
  return KernelHandle(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, 0, nullptr));
}

// CreateProcessW with the flags of a detached start; a job that forbids breaking away
// refuses CREATE_BREAKAWAY_FROM_JOB with ERROR_ACCESS_DENIED, and the child then stays in it.
bool CreateDetached(std::u16string& command_line, const std::u16string& program, std::u16string& environment,
                    STARTUPINFOEXW& startup, PROCESS_INFORMATION& info) {
  constexpr DWORD kFlags =
      DETACHED_PROCESS | IDLE_PRIORITY_CLASS | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
  for (const DWORD breakaway : {static_cast<DWORD>(CREATE_BREAKAWAY_FROM_JOB), static_cast<DWORD>(0)}) {
    if (::CreateProcessW(W(program), W(command_line.data()), nullptr, nullptr, TRUE, kFlags | breakaway,
                         environment.data(), nullptr, &startup.StartupInfo, &info)) {
      return true;
    }
    if (::GetLastError() != ERROR_ACCESS_DENIED) return false;
  }
  return false;
}

}  // namespace

std::optional<uint32_t> StartDetachedProcess(const DetachedStart& start, uint32_t& error) {
  std::vector<std::u16string> words{start.program};
  words.insert(words.end(), start.arguments.begin(), start.arguments.end());
  std::u16string command_line = JoinWindowsCommandLine(words);
  const KernelHandle null_device = OpenNullDevice();
  if (!null_device) {
    error = ::GetLastError();
    return std::nullopt;
  }
  std::vector<HANDLE> handles{null_device.Get()};
  const HANDLE lock = start.lock != nullptr && start.lock->Held() ? reinterpret_cast<HANDLE>(start.lock->Native()) : nullptr;
  if (lock != nullptr) {
    ::SetHandleInformation(lock, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    handles.push_back(lock);
  }
  const InheritedHandles inherited(handles);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = startup.StartupInfo.hStdError = null_device.Get();
  startup.lpAttributeList = inherited.List();
  PROCESS_INFORMATION info{};
  std::u16string environment = EnvironmentWithout(start.removed_variables);
  const bool started =
      inherited.List() != nullptr && CreateDetached(command_line, start.program, environment, startup, info);
  if (!started) error = ::GetLastError();
  if (lock != nullptr) ::SetHandleInformation(lock, HANDLE_FLAG_INHERIT, 0);
  if (!started) return std::nullopt;
  // Wine creates the process at normal priority whatever the creation flags say.
  ::SetPriorityClass(info.hProcess, IDLE_PRIORITY_CLASS);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return static_cast<uint32_t>(info.dwProcessId);
}

}  // namespace zev::os
