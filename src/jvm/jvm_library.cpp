#include "jvm/jvm_library.h"

#include "app/messages.h"
#include "os/error.h"
#include "os/library.h"

namespace zev {

namespace {

// Message 222 with the path and the loader's error code; on Linux the dynamic loader's own
// explanation follows on the next line, since errno alone rarely says why dlopen failed.
void ReportLibraryNotLoaded(const std::u16string& path, uint32_t error) {
  std::u16string message = FormatText(kStrVmLibraryNotLoaded, {path, static_cast<int32_t>(error)});
  const std::u16string why = os::LastLoadError();
  if (!why.empty()) {
    if (!message.empty() && message.back() != u'\n') message.push_back(u'\n');
    message += why;
    message.push_back(u'\n');
  }
  ShowError(message);
}

void ReportMissingEntry(uint32_t error) {
  ShowFormattedError(kStrWindowsException, LoadText(kStrNoCreateJavaVm), static_cast<int32_t>(error));
}

}  // namespace

bool LoadJvmLibrary(const std::u16string& path, JvmEntryPoints& entries) {
  os::LibraryHandle library = os::LoadLibrary(path);
  if (library == nullptr) {
    ReportLibraryNotLoaded(path, os::LastError());
    return false;
  }
  const auto create_vm = os::LookupFunction<CreateJavaVmFunction>(library, "JNI_CreateJavaVM");
  if (create_vm == nullptr) {
    ReportMissingEntry(os::LastError());
    return false;
  }
  const auto default_arguments =
      os::LookupFunction<GetDefaultJavaVmInitArgsFunction>(library, "JNI_GetDefaultJavaVMInitArgs");
  if (default_arguments == nullptr) {
    ReportMissingEntry(os::LastError());
    return false;
  }
  entries.create_vm = create_vm;
  entries.default_arguments = default_arguments;
  entries.find_boot_class = os::LookupFunction<FindClassFromBootLoaderFunction>(library, "JVM_FindClassFromBootLoader");
  return true;
}

}  // namespace zev
