#include "jvm/java_objects.h"

#include <cstdarg>

#include "jvm/local_ref.h"

namespace zev {

void ClearPendingException(JNIEnv* env) {
  if (jthrowable pending = env->ExceptionOccurred()) {
    LocalRef pending_ref(env, pending);
    env->ExceptionClear();
  }
}

jobject NewJavaObject(JNIEnv* env, const char* class_name, const char* constructor_signature, ...) {
  jclass object_class = env->FindClass(class_name);
  if (object_class == nullptr) return nullptr;
  LocalRef class_ref(env, object_class);
  jmethodID constructor = env->GetMethodID(object_class, "<init>", constructor_signature);
  if (constructor == nullptr) return nullptr;
  va_list arguments;
  va_start(arguments, constructor_signature);
  jobject object = env->NewObjectV(object_class, constructor, arguments);
  va_end(arguments);
  return object;
}

bool CallStaticVoid(JNIEnv* env, const char* class_name, const char* method, const char* signature, ...) {
  jclass owner = env->FindClass(class_name);
  if (owner == nullptr) return false;
  LocalRef owner_ref(env, owner);
  jmethodID id = env->GetStaticMethodID(owner, method, signature);
  if (id == nullptr) return false;
  va_list arguments;
  va_start(arguments, signature);
  env->CallStaticVoidMethodV(owner, id, arguments);
  va_end(arguments);
  return true;
}

}  // namespace zev
