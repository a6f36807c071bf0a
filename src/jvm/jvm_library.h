// Loading the runtime's JVM library and finding its JNI entry points.
#pragma once
#include <string>

#include <jni.h>

#include "text/result.h"

namespace zev {

using CreateJavaVmFunction = jint(JNICALL*)(JavaVM**, void**, void*);
using GetDefaultJavaVmInitArgsFunction = jint(JNICALL*)(void*);
using FindClassFromBootLoaderFunction = jclass(JNICALL*)(JNIEnv*, const char*);

struct JvmEntryPoints {
  CreateJavaVmFunction create_vm = nullptr;                      // JNI_CreateJavaVM, required
  GetDefaultJavaVmInitArgsFunction default_arguments = nullptr;  // JNI_GetDefaultJavaVMInitArgs, required
  FindClassFromBootLoaderFunction find_boot_class = nullptr;     // JVM_FindClassFromBootLoader, optional
};

// Loads the library (never unloaded) and finds its entry points. Failure 222 when the
// library cannot be loaded, 202 around 212 when a required entry is missing.
Result<JvmEntryPoints> LoadJvmLibrary(const std::u16string& path);

}  // namespace zev
