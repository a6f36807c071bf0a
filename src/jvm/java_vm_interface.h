// The part of the Java Native Interface that the launcher relies on beyond jni.h: the
// JDK 1.1 argument block that still reports the VM's default Java stack size, and the
// hook options the VM calls as it exits or aborts.
#pragma once
#include <cstdarg>
#include <cstdio>

#include <jni.h>

namespace zev {

inline constexpr jint kJniVersion11 = 0x00010001;
inline constexpr jint kJniVersion12 = 0x00010002;

// The JDK 1.1 initialisation block. Current VMs fill only javaStackSize (in bytes) when
// JNI_GetDefaultJavaVMInitArgs is called with version 0x00010001; jni.h no longer carries
// the type, so the layout is written out here.
struct Jdk11InitArgs {
  jint version;
  char** properties;
  jint check_source;
  jint native_stack_size;
  jint java_stack_size;
  jint min_heap_size;
  jint max_heap_size;
  jint verify_mode;
  char* classpath;
  jint(JNICALL* vfprintf_hook)(FILE* stream, const char* format, va_list arguments);
  void(JNICALL* exit_hook)(jint code);
  void(JNICALL* abort_hook)();
  jint enable_class_gc;
  jint enable_verbose_gc;
  jint disable_async_gc;
  jint verbose;
  jboolean debugging;
  jint debug_port;
};

}  // namespace zev
