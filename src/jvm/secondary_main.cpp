#include "jvm/secondary_main.h"

#include "jvm/java_strings.h"
#include "jvm/local_ref.h"

namespace zev {

namespace {

constexpr const char* kSecondaryMain = "secondaryMain";
constexpr const char* kVoidSignature = "([Ljava/lang/String;)V";
constexpr const char* kIntSignature = "([Ljava/lang/String;)I";

void DescribePendingException(JNIEnv* env) {
  jthrowable pending = env->ExceptionOccurred();
  if (pending == nullptr) return;
  LocalRef pending_ref(env, pending);
  env->ExceptionDescribe();
}

// The static secondaryMain of `main_class`, void form first; `int_form` tells which.
jmethodID FindSecondaryMain(JNIEnv* env, jclass main_class, bool& int_form) {
  jmethodID method = env->GetStaticMethodID(main_class, kSecondaryMain, kVoidSignature);
  // The NoSuchMethodError of a class that has only the int form is no news.
  if (jthrowable pending = env->ExceptionOccurred()) {
    LocalRef pending_ref(env, pending);
    env->ExceptionClear();
  }
  int_form = method == nullptr;
  if (method == nullptr) method = env->GetStaticMethodID(main_class, kSecondaryMain, kIntSignature);
  return method;
}

void InvokeSecondaryMain(JNIEnv* env, const SecondaryCall& call, const std::function<void(int32_t)>& answer) {
  jclass main_class = call.main_class;
  if (main_class == nullptr) return;
  bool int_form = false;
  jmethodID method = FindSecondaryMain(env, main_class, int_form);
  jobjectArray arguments = method ? NewJavaStringArray(env, call.arguments) : nullptr;
  if (arguments == nullptr) {
    DescribePendingException(env);
    return;
  }
  LocalRef arguments_ref(env, arguments);
  if (int_form) {
    const jint result = env->CallStaticIntMethod(main_class, method, arguments);
    answer(static_cast<int32_t>(result));
  } else {
    answer(0);  // the sender may go on while the call runs
    env->CallStaticVoidMethod(main_class, method, arguments);
  }
  DescribePendingException(env);
}

}  // namespace

void CallSecondaryMain(JavaVM* vm, const SecondaryCall& call, const std::function<void(int32_t)>& answer) {
  JNIEnv* env = nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
  InvokeSecondaryMain(env, call, answer);
  vm->DetachCurrentThread();
}

}  // namespace zev
