// Small JNI steps the JVM host repeats: constructing an object of a named class and calling
// a static void method by name. Each returns null or false as soon as a step fails (a Java
// exception may then be pending) and releases the local references it made on the way.
#pragma once
#include <jni.h>

namespace zev {

// new <class_name>(arguments...) through the constructor of that signature.
jobject NewJavaObject(JNIEnv* env, const char* class_name, const char* constructor_signature, ...);

// Forgets the exception a step left pending where that is no news (the NoSuchMethodError
// of a lookup that may fail).
void ClearPendingException(JNIEnv* env);

// <class_name>.<method>(arguments...) for a static method returning void. True when the
// method was found and called (whether it threw is for the caller to check).
bool CallStaticVoid(JNIEnv* env, const char* class_name, const char* method, const char* signature, ...);

}  // namespace zev
