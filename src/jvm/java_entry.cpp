#include "jvm/java_entry.h"

#include <string>

#include "jvm/java_objects.h"
#include "jvm/java_strings.h"
#include "jvm/local_ref.h"
#include "util/java_version.h"

namespace zev {

namespace {

constexpr jint kPrivateModifier = 0x0002;  // java.lang.reflect.Modifier.PRIVATE
constexpr const char* kArgumentsSignature = "([Ljava/lang/String;)V";
constexpr const char* kNoArgumentsSignature = "()V";

// JNI's lookups find private members as readily as any other, so the modifiers come from
// the method's reflected form (a Method or a Constructor, both with getModifiers). A method
// whose modifiers cannot be read counts as not private: JNI found it.
bool IsPrivate(JNIEnv* env, jclass owner, jmethodID id, bool is_static) {
  jobject reflected = env->ToReflectedMethod(owner, id, is_static ? JNI_TRUE : JNI_FALSE);
  if (reflected == nullptr) {
    ClearPendingException(env);
    return false;
  }
  LocalRef reflected_ref(env, reflected);
  jclass kind = env->GetObjectClass(reflected);
  LocalRef kind_ref(env, kind);
  jmethodID modifiers = kind ? env->GetMethodID(kind, "getModifiers", "()I") : nullptr;
  if (modifiers == nullptr) {
    ClearPendingException(env);
    return false;
  }
  const jint value = env->CallIntMethod(reflected, modifiers);
  if (env->ExceptionOccurred() != nullptr) {
    ClearPendingException(env);
    return false;
  }
  return (value & kPrivateModifier) != 0;
}

// The main of one signature, static or not, as the class has it (declared or inherited);
// a private one counts as none. At most one kind exists: Java lets no static method and
// instance method of one signature stand in one hierarchy.
std::optional<MainMethod> FindMainOfSignature(JNIEnv* env, jclass main_class, bool takes_arguments) {
  const char* signature = takes_arguments ? kArgumentsSignature : kNoArgumentsSignature;
  for (const bool is_static : {true, false}) {
    jmethodID id = is_static ? env->GetStaticMethodID(main_class, "main", signature)
                             : env->GetMethodID(main_class, "main", signature);
    if (id == nullptr) {
      ClearPendingException(env);
      continue;
    }
    if (IsPrivate(env, main_class, id, is_static)) return std::nullopt;
    return MainMethod{id, is_static, takes_arguments};
  }
  return std::nullopt;
}

}  // namespace

int32_t VmFeatureRelease(JNIEnv* env) {
  jclass system = env->FindClass("java/lang/System");
  if (system == nullptr) {
    ClearPendingException(env);
    return 0;
  }
  LocalRef system_ref(env, system);
  jmethodID get_property = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
  jstring key = get_property ? NewJavaString(env, u"java.version") : nullptr;
  if (key == nullptr) {
    ClearPendingException(env);
    return 0;
  }
  LocalRef key_ref(env, key);
  auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, get_property, key));
  LocalRef value_ref(env, value);
  ClearPendingException(env);
  return FeatureVersionOf(JavaStringText(env, value));
}

std::optional<MainMethod> FindMainMethod(JNIEnv* env, jclass main_class, int32_t feature_release) {
  if (feature_release < kFlexibleMainRelease) {
    jmethodID id = env->GetStaticMethodID(main_class, "main", kArgumentsSignature);
    if (id == nullptr) return std::nullopt;
    return MainMethod{id, true, true};
  }
  if (std::optional<MainMethod> with_arguments = FindMainOfSignature(env, main_class, true)) return with_arguments;
  return FindMainOfSignature(env, main_class, false);
}

jmethodID FindMainConstructor(JNIEnv* env, jclass main_class) {
  jmethodID constructor = env->GetMethodID(main_class, "<init>", kNoArgumentsSignature);
  if (constructor == nullptr) {
    ClearPendingException(env);
    return nullptr;
  }
  return IsPrivate(env, main_class, constructor, false) ? nullptr : constructor;
}

void CallMainMethod(JNIEnv* env, jclass main_class, jobject object, const MainMethod& method, jobjectArray arguments) {
  if (method.is_static) {
    if (method.takes_arguments) {
      env->CallStaticVoidMethod(main_class, method.id, arguments);
    } else {
      env->CallStaticVoidMethod(main_class, method.id);
    }
  } else if (method.takes_arguments) {
    env->CallVoidMethod(object, method.id, arguments);
  } else {
    env->CallVoidMethod(object, method.id);
  }
}

}  // namespace zev
