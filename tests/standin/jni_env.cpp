// The JNI environment: the functions the launcher calls, over the object model. Every other
// slot of the table ends the process with a record naming it, so a launcher that starts
// calling something new shows up in the tests at once.
#include <windows.h>

#include <cstdarg>
#include <string>
#include <utility>

#include "standin_internal.h"

namespace standin {

namespace {

Class* AsClass(jclass klass) { return static_cast<Class*>(reinterpret_cast<Object*>(klass)); }
Object* AsObject(jobject object) { return reinterpret_cast<Object*>(object); }
jobject Ref(Object* object) { return reinterpret_cast<jobject>(object); }

template <size_t Slot>
void JNICALL Unimplemented() {
  Record("fatal: unimplemented JNI function in slot " + std::to_string(Slot));
  ::ExitProcess(99);
}

template <size_t... Slots>
void FillWithTraps(void** slots, std::index_sequence<Slots...>) {
  ((slots[Slots] = reinterpret_cast<void*>(&Unimplemented<Slots>)), ...);
}

Arguments CollectArguments(Method* method, va_list list) {
  Arguments arguments;
  for (char kind : ParameterKinds(method->signature)) {
    jvalue value{};
    switch (kind) {
      case 'J': value.j = va_arg(list, jlong); break;
      case 'F':
      case 'D': value.d = va_arg(list, double); break;
      case 'L': value.l = va_arg(list, jobject); break;
      default: value.i = va_arg(list, jint); break;
    }
    arguments.push_back(value);
  }
  return arguments;
}

Arguments CopyArguments(Method* method, const jvalue* values) {
  return Arguments(values, values + ParameterKinds(method->signature).size());
}

jvalue Call(jmethodID id, Object* self, const Arguments& arguments) {
  auto* method = reinterpret_cast<Method*>(id);
  if (method == nullptr) {
    ThrowNew("java/lang/NullPointerException", u"method id");
    return jvalue{};
  }
  return Invoke(method, self, arguments);
}

// --- classes and methods ---------------------------------------------------------------------------

jint JNICALL GetVersion(JNIEnv*) { return JNI_VERSION_1_8; }

jclass JNICALL FindClass(JNIEnv*, const char* name) {
  const std::string text = name ? name : "";
  if (text.rfind("java/", 0) != 0) Record("FindClass " + text);
  Class* klass = FindClassNamed(text);
  if (klass == nullptr) ThrowNew("java/lang/NoClassDefFoundError", Utf16(text));
  return reinterpret_cast<jclass>(static_cast<Object*>(klass));
}

jclass JNICALL GetObjectClass(JNIEnv*, jobject object) {
  return object ? reinterpret_cast<jclass>(static_cast<Object*>(AsObject(object)->klass)) : nullptr;
}

jboolean JNICALL IsInstanceOf(JNIEnv*, jobject object, jclass klass) {
  if (object == nullptr) return JNI_TRUE;
  for (Class* c = AsObject(object)->klass; c != nullptr; c = c->super) {
    if (c == AsClass(klass)) return JNI_TRUE;
  }
  return JNI_FALSE;
}

// A real VM throws NoSuchMethodError for a method it cannot find. ZEV_STANDIN_QUIET_LOOKUP
// makes a missing method a plain null, the case a launcher must report itself.
bool QuietLookup() { return ::GetEnvironmentVariableW(L"ZEV_STANDIN_QUIET_LOOKUP", nullptr, 0) != 0; }

jmethodID LookUp(jclass klass, const char* name, const char* signature, bool is_static) {
  Method* method = klass ? FindMethod(AsClass(klass), name, signature, is_static) : nullptr;
  if (method == nullptr && !QuietLookup()) ThrowNew("java/lang/NoSuchMethodError", Utf16(name));
  return reinterpret_cast<jmethodID>(method);
}

jmethodID JNICALL GetMethodID(JNIEnv*, jclass klass, const char* name, const char* signature) {
  return LookUp(klass, name, signature, false);
}

jmethodID JNICALL GetStaticMethodID(JNIEnv*, jclass klass, const char* name, const char* signature) {
  return LookUp(klass, name, signature, true);
}

// The reflected form of a method (java/lang/reflect/Method) or constructor (Constructor),
// whose getModifiers tells what JNI's lookups do not look at.
jobject JNICALL ToReflectedMethod(JNIEnv*, jclass, jmethodID id, jboolean) {
  auto* method = reinterpret_cast<Method*>(id);
  if (method == nullptr) {
    ThrowNew("java/lang/NullPointerException", u"method id");
    return nullptr;
  }
  Object* reflected = NewObjectOf(
      FindClassNamed(method->name == "<init>" ? "java/lang/reflect/Constructor" : "java/lang/reflect/Method"));
  reflected->reflected = method;
  return Ref(reflected);
}

// --- calls ---------------------------------------------------------------------------------------------

jobject JNICALL NewObjectV(JNIEnv*, jclass klass, jmethodID id, va_list list) {
  Object* object = NewObjectOf(AsClass(klass));
  Call(id, object, CollectArguments(reinterpret_cast<Method*>(id), list));
  return PendingException() ? nullptr : Ref(object);
}
jobject JNICALL NewObject(JNIEnv* env, jclass klass, jmethodID id, ...) {
  va_list list;
  va_start(list, id);
  jobject result = NewObjectV(env, klass, id, list);
  va_end(list);
  return result;
}
jobject JNICALL NewObjectA(JNIEnv*, jclass klass, jmethodID id, const jvalue* values) {
  Object* object = NewObjectOf(AsClass(klass));
  Call(id, object, CopyArguments(reinterpret_cast<Method*>(id), values));
  return PendingException() ? nullptr : Ref(object);
}

#define STANDIN_CALLS(Name, Type, Field)                                                                \
  Type JNICALL Call##Name##MethodV(JNIEnv*, jobject self, jmethodID id, va_list list) {                 \
    return (Type)Call(id, AsObject(self), CollectArguments(reinterpret_cast<Method*>(id), list)).Field; \
  }                                                                                                     \
  Type JNICALL Call##Name##Method(JNIEnv* env, jobject self, jmethodID id, ...) {                       \
    va_list list;                                                                                       \
    va_start(list, id);                                                                                 \
    Type result = Call##Name##MethodV(env, self, id, list);                                             \
    va_end(list);                                                                                       \
    return result;                                                                                      \
  }                                                                                                     \
  Type JNICALL Call##Name##MethodA(JNIEnv*, jobject self, jmethodID id, const jvalue* values) {         \
    return (Type)Call(id, AsObject(self), CopyArguments(reinterpret_cast<Method*>(id), values)).Field;  \
  }                                                                                                     \
  Type JNICALL CallStatic##Name##MethodV(JNIEnv*, jclass, jmethodID id, va_list list) {                 \
    return (Type)Call(id, nullptr, CollectArguments(reinterpret_cast<Method*>(id), list)).Field;        \
  }                                                                                                     \
  Type JNICALL CallStatic##Name##Method(JNIEnv* env, jclass klass, jmethodID id, ...) {                 \
    va_list list;                                                                                       \
    va_start(list, id);                                                                                 \
    Type result = CallStatic##Name##MethodV(env, klass, id, list);                                      \
    va_end(list);                                                                                       \
    return result;                                                                                      \
  }                                                                                                     \
  Type JNICALL CallStatic##Name##MethodA(JNIEnv*, jclass, jmethodID id, const jvalue* values) {         \
    return (Type)Call(id, nullptr, CopyArguments(reinterpret_cast<Method*>(id), values)).Field;         \
  }

STANDIN_CALLS(Object, jobject, l)
STANDIN_CALLS(Int, jint, i)
STANDIN_CALLS(Boolean, jboolean, z)

void JNICALL CallVoidMethodV(JNIEnv*, jobject self, jmethodID id, va_list list) {
  Call(id, AsObject(self), CollectArguments(reinterpret_cast<Method*>(id), list));
}
void JNICALL CallVoidMethod(JNIEnv* env, jobject self, jmethodID id, ...) {
  va_list list;
  va_start(list, id);
  CallVoidMethodV(env, self, id, list);
  va_end(list);
}
void JNICALL CallVoidMethodA(JNIEnv*, jobject self, jmethodID id, const jvalue* values) {
  Call(id, AsObject(self), CopyArguments(reinterpret_cast<Method*>(id), values));
}
void JNICALL CallStaticVoidMethodV(JNIEnv*, jclass, jmethodID id, va_list list) {
  Call(id, nullptr, CollectArguments(reinterpret_cast<Method*>(id), list));
}
void JNICALL CallStaticVoidMethod(JNIEnv* env, jclass klass, jmethodID id, ...) {
  va_list list;
  va_start(list, id);
  CallStaticVoidMethodV(env, klass, id, list);
  va_end(list);
}
void JNICALL CallStaticVoidMethodA(JNIEnv*, jclass, jmethodID id, const jvalue* values) {
  Call(id, nullptr, CopyArguments(reinterpret_cast<Method*>(id), values));
}

// --- exceptions ----------------------------------------------------------------------------------------

jint JNICALL Throw(JNIEnv*, jthrowable exception) {
  SetPendingException(AsObject(exception));
  return JNI_OK;
}
jint JNICALL ThrowNewJni(JNIEnv*, jclass klass, const char* message) {
  ThrowNew(AsClass(klass)->name, Utf16(message ? message : ""));
  return JNI_OK;
}
jthrowable JNICALL ExceptionOccurred(JNIEnv*) { return reinterpret_cast<jthrowable>(PendingException()); }
jboolean JNICALL ExceptionCheck(JNIEnv*) { return PendingException() ? JNI_TRUE : JNI_FALSE; }
void JNICALL ExceptionClear(JNIEnv*) { SetPendingException(nullptr); }
void JNICALL ExceptionDescribe(JNIEnv*) {
  Object* exception = PendingException();
  if (exception == nullptr) return;
  SetPendingException(nullptr);
  Record("ExceptionDescribe " + exception->klass->name);
  DescribeOnSystemErr(exception);
}

// --- references ----------------------------------------------------------------------------------------

void JNICALL DeleteRef(JNIEnv*, jobject) {}
jobject JNICALL NewRef(JNIEnv*, jobject object) { return object; }
jint JNICALL EnsureLocalCapacity(JNIEnv*, jint) { return JNI_OK; }
jint JNICALL PushLocalFrame(JNIEnv*, jint) { return JNI_OK; }
jobject JNICALL PopLocalFrame(JNIEnv*, jobject result) { return result; }
jboolean JNICALL IsSameObject(JNIEnv*, jobject a, jobject b) { return a == b ? JNI_TRUE : JNI_FALSE; }
jint JNICALL GetJavaVM(JNIEnv*, JavaVM** vm) {
  *vm = VirtualMachine();
  return JNI_OK;
}

// --- strings and arrays ------------------------------------------------------------------------------

jstring JNICALL NewStringUTF(JNIEnv*, const char* text) {
  return reinterpret_cast<jstring>(NewString(Utf16(text ? text : "")));
}
jstring JNICALL NewStringJni(JNIEnv*, const jchar* units, jsize length) {
  return reinterpret_cast<jstring>(NewString(std::u16string(reinterpret_cast<const char16_t*>(units), length)));
}
jsize JNICALL GetStringLength(JNIEnv*, jstring text) { return static_cast<jsize>(AsObject(text)->text.size()); }

// Modified UTF-8: U+0000 as C0 80 and every surrogate on its own, as a JVM hands it out.
const char* JNICALL GetStringUTFChars(JNIEnv*, jstring text, jboolean* is_copy) {
  if (is_copy) *is_copy = JNI_TRUE;
  std::string bytes;
  for (char16_t unit : AsObject(text)->text) {
    if (unit != 0 && unit < 0x80) {
      bytes.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  char* copy = new char[bytes.size() + 1];
  bytes.copy(copy, bytes.size());
  copy[bytes.size()] = '\0';
  return copy;
}
void JNICALL ReleaseStringUTFChars(JNIEnv*, jstring, const char* characters) { delete[] characters; }

jsize JNICALL GetArrayLength(JNIEnv*, jarray array) {
  Object* object = AsObject(array);
  return static_cast<jsize>(object->klass->name == "[C" ? object->chars.size() : object->elements.size());
}
jcharArray JNICALL NewCharArray(JNIEnv*, jsize length) {
  Object* array = NewObjectOf(FindClassNamed("[C"));
  array->chars.assign(static_cast<size_t>(length), 0);
  return reinterpret_cast<jcharArray>(array);
}
void JNICALL SetCharArrayRegion(JNIEnv*, jcharArray array, jsize start, jsize length, const jchar* units) {
  Object* object = AsObject(array);
  if (start < 0 || length < 0 || static_cast<size_t>(start) + length > object->chars.size()) {
    ThrowNew("java/lang/ArrayIndexOutOfBoundsException", u"");
    return;
  }
  std::copy(units, units + length, object->chars.begin() + start);
}
jobjectArray JNICALL NewObjectArray(JNIEnv*, jsize length, jclass, jobject initial) {
  Object* array = NewObjectOf(FindClassNamed("[Ljava/lang/Object;"));
  array->elements.assign(static_cast<size_t>(length), AsObject(initial));
  return reinterpret_cast<jobjectArray>(array);
}
jobject JNICALL GetObjectArrayElement(JNIEnv*, jobjectArray array, jsize index) {
  Object* object = AsObject(array);
  if (index < 0 || static_cast<size_t>(index) >= object->elements.size()) {
    ThrowNew("java/lang/ArrayIndexOutOfBoundsException", u"");
    return nullptr;
  }
  return Ref(object->elements[static_cast<size_t>(index)]);
}
void JNICALL SetObjectArrayElement(JNIEnv*, jobjectArray array, jsize index, jobject value) {
  Object* object = AsObject(array);
  if (index < 0 || static_cast<size_t>(index) >= object->elements.size()) {
    ThrowNew("java/lang/ArrayIndexOutOfBoundsException", u"");
    return;
  }
  object->elements[static_cast<size_t>(index)] = AsObject(value);
}

// The static fields the launcher reads: System.out and System.err.
constexpr uintptr_t kSystemOutField = 1, kSystemErrField = 2;

jfieldID JNICALL GetStaticFieldID(JNIEnv*, jclass klass, const char* name, const char* signature) {
  const std::string field = name ? name : "";
  const bool stream = std::string(signature ? signature : "") == "Ljava/io/PrintStream;";
  if (klass != nullptr && AsClass(klass)->name == "java/lang/System" && stream) {
    if (field == "out") return reinterpret_cast<jfieldID>(kSystemOutField);
    if (field == "err") return reinterpret_cast<jfieldID>(kSystemErrField);
  }
  ThrowNew("java/lang/NoSuchFieldError", Utf16(field));
  return nullptr;
}

jobject JNICALL GetStaticObjectField(JNIEnv*, jclass, jfieldID id) {
  return Ref(reinterpret_cast<uintptr_t>(id) == kSystemErrField ? SystemErr() : SystemOut());
}

// The one instance field the launcher reads: FileDescriptor.handle, the file's native handle.
constexpr uintptr_t kDescriptorHandleField = 3;

jfieldID JNICALL GetFieldID(JNIEnv*, jclass klass, const char* name, const char* signature) {
  if (klass != nullptr && AsClass(klass)->name == "java/io/FileDescriptor" &&
      std::string(name ? name : "") == "handle" && std::string(signature ? signature : "") == "J") {
    return reinterpret_cast<jfieldID>(kDescriptorHandleField);
  }
  ThrowNew("java/lang/NoSuchFieldError", Utf16(name ? name : ""));
  return nullptr;
}

jlong JNICALL GetLongField(JNIEnv*, jobject object, jfieldID) { return AsObject(object)->handle; }

JNINativeInterface_ BuildTable() {
  JNINativeInterface_ table{};
  constexpr size_t kSlots = sizeof(JNINativeInterface_) / sizeof(void*);
  FillWithTraps(reinterpret_cast<void**>(&table), std::make_index_sequence<kSlots>());
  table.GetVersion = GetVersion;
  table.FindClass = FindClass;
  table.GetObjectClass = GetObjectClass;
  table.IsInstanceOf = IsInstanceOf;
  table.GetMethodID = GetMethodID;
  table.GetStaticMethodID = GetStaticMethodID;
  table.ToReflectedMethod = ToReflectedMethod;
  table.GetStaticFieldID = GetStaticFieldID;
  table.GetFieldID = GetFieldID;
  table.GetLongField = GetLongField;
  table.GetStaticObjectField = GetStaticObjectField;
  table.NewObject = NewObject;
  table.NewObjectV = NewObjectV;
  table.NewObjectA = NewObjectA;
  table.CallObjectMethod = CallObjectMethod;
  table.CallObjectMethodV = CallObjectMethodV;
  table.CallObjectMethodA = CallObjectMethodA;
  table.CallIntMethod = CallIntMethod;
  table.CallIntMethodV = CallIntMethodV;
  table.CallIntMethodA = CallIntMethodA;
  table.CallBooleanMethod = CallBooleanMethod;
  table.CallBooleanMethodV = CallBooleanMethodV;
  table.CallBooleanMethodA = CallBooleanMethodA;
  table.CallVoidMethod = CallVoidMethod;
  table.CallVoidMethodV = CallVoidMethodV;
  table.CallVoidMethodA = CallVoidMethodA;
  table.CallStaticObjectMethod = CallStaticObjectMethod;
  table.CallStaticObjectMethodV = CallStaticObjectMethodV;
  table.CallStaticObjectMethodA = CallStaticObjectMethodA;
  table.CallStaticIntMethod = CallStaticIntMethod;
  table.CallStaticIntMethodV = CallStaticIntMethodV;
  table.CallStaticIntMethodA = CallStaticIntMethodA;
  table.CallStaticBooleanMethod = CallStaticBooleanMethod;
  table.CallStaticBooleanMethodV = CallStaticBooleanMethodV;
  table.CallStaticBooleanMethodA = CallStaticBooleanMethodA;
  table.CallStaticVoidMethod = CallStaticVoidMethod;
  table.CallStaticVoidMethodV = CallStaticVoidMethodV;
  table.CallStaticVoidMethodA = CallStaticVoidMethodA;
  table.Throw = Throw;
  table.ThrowNew = ThrowNewJni;
  table.ExceptionOccurred = ExceptionOccurred;
  table.ExceptionCheck = ExceptionCheck;
  table.ExceptionClear = ExceptionClear;
  table.ExceptionDescribe = ExceptionDescribe;
  table.DeleteLocalRef = DeleteRef;
  table.DeleteGlobalRef = DeleteRef;
  table.NewLocalRef = NewRef;
  table.NewGlobalRef = NewRef;
  table.EnsureLocalCapacity = EnsureLocalCapacity;
  table.PushLocalFrame = PushLocalFrame;
  table.PopLocalFrame = PopLocalFrame;
  table.IsSameObject = IsSameObject;
  table.GetJavaVM = GetJavaVM;
  table.NewStringUTF = NewStringUTF;
  table.NewString = NewStringJni;
  table.GetStringLength = GetStringLength;
  table.GetStringUTFChars = GetStringUTFChars;
  table.ReleaseStringUTFChars = ReleaseStringUTFChars;
  table.GetArrayLength = GetArrayLength;
  table.NewCharArray = NewCharArray;
  table.SetCharArrayRegion = SetCharArrayRegion;
  table.NewObjectArray = NewObjectArray;
  table.GetObjectArrayElement = GetObjectArrayElement;
  table.SetObjectArrayElement = SetObjectArrayElement;
  return table;
}

}  // namespace

std::string ParameterKinds(const std::string& signature) {
  std::string kinds;
  size_t i = signature.find('(') + 1;
  while (i < signature.size() && signature[i] != ')') {
    char kind = signature[i];
    while (signature[i] == '[') {
      kind = 'L';
      ++i;
    }
    if (signature[i] == 'L') {
      kind = 'L';
      i = signature.find(';', i);
    }
    kinds.push_back(kind);
    ++i;
  }
  return kinds;
}

JNIEnv* Environment() {
  static const JNINativeInterface_ table = BuildTable();
  static JNIEnv env{&table};
  return &env;
}

}  // namespace standin
