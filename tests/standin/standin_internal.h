// What the stand-in's own files share beyond the class-facing services.
#pragma once
#include <string>

#include "standin_vm.h"

namespace standin {

void SetRecordPath(const std::wstring& path);

void AttachThread(const std::string& name);  // empty name: "Thread-n"
bool IsAttached();
void DetachThread();
void WaitUntilOnlyThread();
void RunShutdownHooks();

// The JNI function table and the invocation interface.
JNIEnv* Environment();
JavaVM* VirtualMachine();

// The parameter kinds of a method signature: one letter per parameter (L for any reference).
std::string ParameterKinds(const std::string& signature);

}  // namespace standin
