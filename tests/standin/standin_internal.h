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

// Class-data sharing (sharing.cpp): the version of the runtime folder's release file; a
// sharing option as a VM of that version takes it (false: rejected); the archive a VM
// writes at exit, as the accepted options asked for.
int FeatureVersion();
bool AcceptSharingOption(const std::string& option);
void WriteArchiveAtExit();

// The module the options made the boot layer's root (-Djdk.module.main=); empty for none.
std::string& MainModule();

// The parameter kinds of a method signature: one letter per parameter (L for any reference).
std::string ParameterKinds(const std::string& signature);

}  // namespace standin
