#include "jvm/jvm_library.h"

#include "os/error.h"
#include "os/library.h"
#include "util/path.h"

namespace zev {

namespace {

// Failure 222 with the path and the loader's error code; on Linux the dynamic loader's own
// explanation follows on the next line, since errno alone rarely says why dlopen failed.
Failure LibraryNotLoaded(const std::u16string& path, uint32_t error) {
  Failure failure(kStrVmLibraryNotLoaded, {path, static_cast<int32_t>(error)});
  failure.detail = os::LastLoadError();
  return failure;
}

// The runtime's bin folder, two components above the library (C:\jre\bin\server\jvm.dll
// gives C:\jre\bin): where a Windows runtime keeps the C runtime DLLs its JVM library needs.
std::u16string DependencyFolderOf(std::u16string_view path) { return std::u16string(ParentPathOf(ParentPathOf(path))); }

}  // namespace

Result<JvmEntryPoints> LoadJvmLibrary(const std::u16string& path) {
  os::LibraryHandle library = os::LoadLibraryWithDependencies(path, DependencyFolderOf(path));
  if (library == nullptr) return LibraryNotLoaded(path, os::LastError());
  const auto create_vm = os::LookupFunction<CreateJavaVmFunction>(library, "JNI_CreateJavaVM");
  if (create_vm == nullptr) return PlatformFailure(kStrNoCreateJavaVm, os::LastError());
  const auto default_arguments =
      os::LookupFunction<GetDefaultJavaVmInitArgsFunction>(library, "JNI_GetDefaultJavaVMInitArgs");
  if (default_arguments == nullptr) return PlatformFailure(kStrNoCreateJavaVm, os::LastError());
  JvmEntryPoints entries;
  entries.create_vm = create_vm;
  entries.default_arguments = default_arguments;
  entries.find_boot_class = os::LookupFunction<FindClassFromBootLoaderFunction>(library, "JVM_FindClassFromBootLoader");
  return entries;
}

}  // namespace zev
