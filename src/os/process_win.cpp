#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/process.h"

#include <array>
#include <vector>

#include "os/handles_win.h"
#include "os/win32.h"
#include "util/command_quoting.h"

namespace zev::os {

namespace {

// This process's standard handles as inheritable copies, for a child that is to write where
// this process writes. A missing handle stays missing.
struct StandardHandleCopies {
  std::array<KernelHandle, 3> copies;

  StandardHandleCopies() {
    const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    const HANDLE self = ::GetCurrentProcess();
    for (size_t i = 0; i < 3; ++i) {
      const HANDLE handle = ::GetStdHandle(which[i]);
      if (handle == nullptr || handle == INVALID_HANDLE_VALUE) continue;
      HANDLE copy = nullptr;
      if (::DuplicateHandle(self, handle, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) copies[i].Reset(copy);
    }
  }
  // The copies that exist, each once, as the inheritance list wants them.
  std::vector<HANDLE> Present() const {
    std::vector<HANDLE> present;
    for (const KernelHandle& copy : copies) {
      if (copy.IsValid()) present.push_back(copy.Get());
    }
    return present;
  }
};

// A thread attribute list that limits inheritance to `handles`; empty when it cannot be
// made.
class InheritanceList {
 public:
  explicit InheritanceList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (size == 0 || !::InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    initialised_ = true;
    if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      return;
    }
    list_ = list;
  }
  ~InheritanceList() {
    if (initialised_) ::DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()));
  }
  InheritanceList(const InheritanceList&) = delete;
  InheritanceList& operator=(const InheritanceList&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;  // the list points into this
  std::vector<unsigned char> storage_;
  bool initialised_ = false;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

ChildProcess Started(BOOL created, const PROCESS_INFORMATION& info) {
  if (!created) return {};
  ::CloseHandle(info.hThread);
  return ChildProcess(reinterpret_cast<intptr_t>(info.hProcess));
}

// The start with this process's standard handles, inheriting only those. Not started when
// the system refuses the list (consoles before Windows 8 hand out pseudo-handles that
// cannot be listed); the caller then starts the program without them.
ChildProcess StartWithStandardHandles(const std::u16string& application, std::u16string& command_line) {
  const StandardHandleCopies handles;
  const std::vector<HANDLE> present = handles.Present();
  if (present.empty()) return {};
  const InheritanceList inheritance(present);
  if (inheritance.Get() == nullptr) return {};
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handles.copies[0].Get();
  startup.StartupInfo.hStdOutput = handles.copies[1].Get();
  startup.StartupInfo.hStdError = handles.copies[2].Get();
  startup.lpAttributeList = inheritance.Get();
  PROCESS_INFORMATION info{};
  return Started(::CreateProcessW(W(application), W(command_line.data()), nullptr, nullptr, TRUE,
                                  EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &info),
                 info);
}

}  // namespace

void ChildProcessTraits::Close(Value v) { ::CloseHandle(reinterpret_cast<HANDLE>(v)); }

std::optional<int32_t> ChildProcess::WaitForExitCode() {
  if (!Started()) return std::nullopt;
  const HANDLE process = reinterpret_cast<HANDLE>(process_.Get());
  if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return std::nullopt;
  return static_cast<int32_t>(code);
}

ChildProcess StartWithOwnCommandLine(std::u16string_view program, const std::vector<std::string>&,
                                     bool standard_handles) {
  const std::u16string application(program);
  // CreateProcessW may write into the command line it is given, so it gets a copy.
  std::u16string command_line = FromW(::GetCommandLineW());
  if (standard_handles) {
    ChildProcess child = StartWithStandardHandles(application, command_line);
    if (child.Started()) return child;
    command_line = FromW(::GetCommandLineW());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  return Started(::CreateProcessW(W(application), W(command_line.data()), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &info),
                 info);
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
                       ::CompareStringOrdinal(W(text.data()), static_cast<int>(name.size()), W(name),
                                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL);
    }
    if (keep) block.append(text).push_back(u'\0');
  }
  ::FreeEnvironmentStringsW(strings);
  if (block.empty()) block.push_back(u'\0');
  block.push_back(u'\0');
  return block;
}

KernelHandle OpenNullDevice() {
  SECURITY_ATTRIBUTES inheritable{
      .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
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
  const HANDLE lock =
      start.lock != nullptr && start.lock->Held() ? reinterpret_cast<HANDLE>(start.lock->Native()) : nullptr;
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
