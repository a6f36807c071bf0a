#include "instance/secondary_main.h"

#include "os/text.h"

namespace zev {

namespace {

constexpr const char* kSecondaryMain = "secondaryMain";
constexpr const char* kVoidSignature = "([Ljava/lang/String;)V";
constexpr const char* kIntSignature = "([Ljava/lang/String;)I";

// A java.lang.String of the text's UTF-16 code units, through the char[] constructor.
jstring NewJavaString(JNIEnv* env, jclass string_class, jmethodID constructor, const std::u16string& text) {
  const auto length = static_cast<jsize>(text.size());
  jcharArray chars = env->NewCharArray(length);
  if (chars == nullptr) return nullptr;
  env->SetCharArrayRegion(chars, 0, length, reinterpret_cast<const jchar*>(text.data()));
  jthrowable pending = env->ExceptionOccurred();
  jstring result = nullptr;
  if (pending == nullptr) {
    result = static_cast<jstring>(env->NewObject(string_class, constructor, chars));
  } else {
    env->DeleteLocalRef(pending);
  }
  env->DeleteLocalRef(chars);
  return result;
}

// A String[] of the texts; null as soon as any step fails.
jobjectArray NewJavaStringArray(JNIEnv* env, const std::vector<std::u16string>& texts) {
  jclass string_class = env->FindClass("java/lang/String");
  if (string_class == nullptr) return nullptr;
  jobjectArray array = nullptr;
  jmethodID constructor = env->GetMethodID(string_class, "<init>", "([C)V");
  if (constructor != nullptr) array = env->NewObjectArray(static_cast<jsize>(texts.size()), string_class, nullptr);
  for (size_t i = 0; array != nullptr && i < texts.size(); ++i) {
    jstring text = NewJavaString(env, string_class, constructor, texts[i]);
    if (text == nullptr) {
      env->DeleteLocalRef(array);
      array = nullptr;
      break;
    }
    env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
    env->DeleteLocalRef(text);
  }
  env->DeleteLocalRef(string_class);
  return array;
}

void DescribePendingException(JNIEnv* env) {
  jthrowable pending = env->ExceptionOccurred();
  if (pending == nullptr) return;
  env->ExceptionDescribe();
  env->DeleteLocalRef(pending);
}

// The static secondaryMain of `main_class`, void form first; `int_form` tells which.
jmethodID FindSecondaryMain(JNIEnv* env, jclass main_class, bool& int_form) {
  jmethodID method = env->GetStaticMethodID(main_class, kSecondaryMain, kVoidSignature);
  // The NoSuchMethodError of a class that has only the int form is no news.
  if (jthrowable pending = env->ExceptionOccurred()) {
    env->ExceptionClear();
    env->DeleteLocalRef(pending);
  }
  int_form = method == nullptr;
  if (method == nullptr) method = env->GetStaticMethodID(main_class, kSecondaryMain, kIntSignature);
  return method;
}

void InvokeSecondaryMain(JNIEnv* env, const SecondaryCall& call, const std::function<void(int32_t)>& answer) {
  jclass main_class = env->FindClass(os::ToNarrow(call.main_class).c_str());
  if (main_class == nullptr) return;
  bool int_form = false;
  jmethodID method = FindSecondaryMain(env, main_class, int_form);
  jobjectArray arguments = method ? NewJavaStringArray(env, call.arguments) : nullptr;
  if (arguments == nullptr) {
    DescribePendingException(env);
    env->DeleteLocalRef(main_class);
    return;
  }
  if (int_form) {
    const jint result = env->CallStaticIntMethod(main_class, method, arguments);
    answer(static_cast<int32_t>(result));
  } else {
    answer(0);  // the sender may go on while the call runs
    env->CallStaticVoidMethod(main_class, method, arguments);
  }
  DescribePendingException(env);
  env->DeleteLocalRef(arguments);
  env->DeleteLocalRef(main_class);
}

}  // namespace

void CallSecondaryMain(JavaVM* vm, const SecondaryCall& call, const std::function<void(int32_t)>& answer) {
  JNIEnv* env = nullptr;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
  InvokeSecondaryMain(env, call, answer);
  if (call.detach_afterwards) vm->DetachCurrentThread();
}

}  // namespace zev
