#include "service/stop_request.h"

#include "jvm/exception_dialog.h"
#include "jvm/java_objects.h"
#include "jvm/java_strings.h"
#include "jvm/local_ref.h"
#include "os/trace.h"
#include "util/utf.h"

namespace zev {

namespace {

constexpr const char* kArrayForm = "([Ljava/lang/String;)V";
constexpr const char* kPlainForm = "()V";

// The named static method in its (String[]) form, else its () form; `array_form` tells
// which. Null when the class has neither.
jmethodID FindStopMethod(JNIEnv* env, jclass main_class, const std::u16string& name, bool& array_form) {
  const std::string jni_name = Utf16ToModifiedUtf8(name);
  jmethodID method = env->GetStaticMethodID(main_class, jni_name.c_str(), kArrayForm);
  ClearPendingException(env);
  array_form = method != nullptr;
  if (method == nullptr) method = env->GetStaticMethodID(main_class, jni_name.c_str(), kPlainForm);
  ClearPendingException(env);
  return method;
}

// Calls the stop method; false when the class lacks it.
bool CallStopMethod(JNIEnv* env, const StopRequest& request) {
  jclass main_class = request.main_class;
  if (main_class == nullptr) return false;
  bool array_form = false;
  jmethodID method = FindStopMethod(env, main_class, request.stop_method, array_form);
  if (method == nullptr) return false;
  os::Trace(u"service: calling the stop method ", request.stop_method, array_form ? u"(String[])" : u"()");
  if (array_form) {
    jobjectArray no_arguments = NewJavaStringArray(env, {});
    if (no_arguments == nullptr) return false;
    LocalRef arguments_ref(env, no_arguments);
    env->CallStaticVoidMethod(main_class, method, no_arguments);
  } else {
    env->CallStaticVoidMethod(main_class, method);
  }
  if (env->ExceptionOccurred() != nullptr) env->ExceptionDescribe();
  return true;
}

}  // namespace

StopCall AskProgramToEnd(JavaVM* vm, const StopRequest& request) {
  JNIEnv* env = nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return StopCall::kNotAttached;
  StopCall call = StopCall::kStopMethod;
  if (request.stop_method.empty() || !CallStopMethod(env, request)) {
    os::Trace(u"service: calling System.exit(0)", request.stop_method.empty() ? u"" : u" (the stop method is missing)");
    ExitJavaProgram(env, 0);
    call = StopCall::kSystemExit;
  }
  vm->DetachCurrentThread();
  return call;
}

}  // namespace zev
