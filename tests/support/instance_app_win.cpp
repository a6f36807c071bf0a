#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/instance_app.h"

#include <sstream>

#include "instance/shared_block.h"
#include "os/ipc/thread_messages.h"
#include "os/win32.h"

namespace zev::test {

namespace {
// The stand-in runtime's record holds its own lines too; the program's carry this prefix.
constexpr std::string_view kPrefix = "instance: ";

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
}  // namespace

JavaProgram InstanceApp::ProgramFor(const std::string& main_class, const InstanceSetup& setup) {
  return {.main_class = main_class, .runtime_lines = setup.runtime_lines, .application_lines = setup.application_lines};
}

void InstanceApp::AddTargetEnvironment(const InstanceSetup& setup) {
  if (setup.slow_runtime_start) java_.Defaults().environment["ZEV_STANDIN_CREATE_DELAY"] = "1500";
}

std::vector<std::string> InstanceApp::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(Record());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kPrefix, 0) == 0) lines.push_back(line.substr(kPrefix.size()));
    if (line == "JNI_CreateJavaVM returns 0") lines.push_back("runtime started");
  }
  return lines;
}

bool InstanceApp::ExceptionDescribed(const LaunchResult&, const std::string& description) const {
  // The stand-in records the call with the class's JNI name, then prints the description
  // on System.err, which it records too.
  std::string jni_name = description.substr(0, description.find(':'));
  for (char& c : jni_name) c = c == '.' ? '/' : c;
  const std::string record = Record();
  return record.find("ExceptionDescribe " + jni_name + "\n") != std::string::npos &&
         record.find(description) != std::string::npos;
}

std::u16string InstanceApp::InstanceName() const { return InstanceNameOf(PathText(Launcher().Executable())); }

bool InstanceApp::BlockExists() const { return BlockView(*this).Data() != nullptr; }

bool InstanceApp::WriterMutexExists() const {
  HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, Wide(InstanceName() + u"_upr_mtx").c_str());
  if (mutex != nullptr) ::CloseHandle(mutex);
  return mutex != nullptr;
}

BlockView::BlockView(const InstanceApp& app) {
  HANDLE mapping = ::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, Wide(app.InstanceName()).c_str());
  if (mapping == nullptr) return;
  void* view = ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kBlockSize);
  if (view == nullptr) {
    ::CloseHandle(mapping);
    return;
  }
  data_ = static_cast<unsigned char*>(view);
  owner_ = std::shared_ptr<void>(view, [mapping](void* mapped) {
    ::UnmapViewOfFile(mapped);
    ::CloseHandle(mapping);
  });
}

void SendMalformedRequests(const InstanceApp& app, const BlockView& block) {
  const uint32_t listener = LoadBlockField(block.Data(), kListenerThreadOffset);
  const uint32_t id = LoadBlockField(block.Data(), kRequestIdOffset);
  os::PostToThread(listener, id, 0, 0);            // sender thread 0
  os::PostToThread(listener, id, 0xFFFFFFF0u, 0);  // no such thread
  os::PostToThread(listener, os::RegisterMessage(app.InstanceName() + u"_x"), ::GetCurrentThreadId(), 0);
  os::PostToThread(listener, WM_USER + 1, 0xFFFFFFFFu, -1);
}

std::vector<size_t> CheckedBlockFields() { return {kRequestIdOffset, kListenerThreadOffset}; }

}  // namespace zev::test
