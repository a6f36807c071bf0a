// The stand-in Java runtime: a jvm.dll for the Windows tests, where no Windows Java runtime
// can run. It implements the JNI invocation interface and the JNI functions the launcher
// calls over a small object model, with library classes (String, System, the io streams,
// Throwable, LauncherHelper) and scripted test classes written in C++. Wherever the
// launcher depends on it, it behaves as a real VM does: System.exit runs the exit hook and
// ends the process with the code, DestroyJavaVM waits for the program's non-daemon
// threads, FileOutputStream truncates or appends, ExceptionDescribe prints to the current
// System.err, and checkAndLoadMain reports a missing class or main and exits with 1. From
// the release file of its runtime folder it learns its version (java.version,
// and with 25 the main methods of Java 25: instance and parameterless ones, chosen by their
// modifiers through reflection).
//
// Everything the runtime is given is recorded, one line per event, in the file named by
// the option -Dzev.standin.record=<path> or else by the environment variable
// ZEV_STANDIN_RECORD.
//
// Adding a class: describe it with DefineClass in a Register... function (see
// test_classes.cpp) and call that from RegisterAllClasses.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jni.h>

namespace standin {

struct Class;
struct Method;

// Where a stream's bytes go: a file, a byte buffer, the process's console handles.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(const std::string& bytes) = 0;
  // The stream's close(): a file is released at once, as a real stream's is.
  virtual void Close() {}
};

// One object of the model. Fields are used by kind: strings, arrays, streams, throwables.
struct Object {
  Class* klass = nullptr;
  std::u16string text;                  // java/lang/String
  std::vector<jchar> chars;             // char[]
  std::vector<Object*> elements;        // Object[]
  std::shared_ptr<Sink> sink;           // OutputStream, PrintStream
  std::shared_ptr<std::string> buffer;  // ByteArrayOutputStream
  std::u16string message;               // Throwable
  std::vector<std::string> frames;      // Throwable: "zevtest.Throw.main(Throw.java)"
  jlong handle = 0;                     // FileDescriptor: the file's Windows handle, as the JDK keeps it
  Method* reflected = nullptr;          // java/lang/reflect/Method and Constructor
};

// Arguments of a call, as the method's signature lists them.
using Arguments = std::vector<jvalue>;
using MethodBody = std::function<jvalue(Object* self, const Arguments& arguments)>;

// java.lang.reflect.Modifier's bits the launcher reads (static comes from is_static).
constexpr int kPublic = 0x0001;
constexpr int kPrivate = 0x0002;
constexpr int kProtected = 0x0004;
constexpr int kPackagePrivate = 0;

struct Method {
  std::string name;
  std::string signature;
  bool is_static = false;
  MethodBody body;
  Class* owner = nullptr;
  int access = kPublic;  // kPublic, kPrivate, kProtected or kPackagePrivate
};

struct Class : Object {
  std::string name;  // slash form
  Class* super = nullptr;
  std::vector<std::unique_ptr<Method>> methods;
};

// --- the model's services, for the classes -------------------------------------------------

// A class by its slash-form name; null when the runtime has none.
Class* FindClassNamed(const std::string& name);
// Defines a class (once) with its methods; `super` by name, empty for none.
Class* DefineClass(const std::string& name, const std::string& super, std::vector<Method> methods);
// As JNI finds a method: in the class or, except for constructors and static methods, the
// classes above it; access is not looked at.
Method* FindMethod(Class* klass, const std::string& name, const std::string& signature, bool is_static);

// The main method the java command of the stand-in's release would start, as the runtime's
// launcher helper checks for it: before 25 a public static main(String[]); from 25 a non-private
// main(String[]), else a non-private main(), static or not, inherited ones included.
Method* LaunchableMain(Class* klass);

// java.version of the stand-in, in the form of its release ("25", "1.8.0"), or "17" for a
// runtime folder without a release file.
std::string VersionProperty();

Object* NewObjectOf(Class* klass);
Object* NewString(const std::u16string& text);
std::u16string StringText(const Object* string);

// UTF-8 and UTF-16, as the runtime stores and writes text.
std::string Utf8(const std::u16string& text);
std::u16string Utf16(const std::string& text);

// A Java exception of the class with the message becomes pending on this thread.
void ThrowNew(const std::string& class_name, const std::u16string& message);
Object* PendingException();
void SetPendingException(Object* exception);

// Writes text to a PrintStream (UTF-8, as the stand-in's platform encoding).
void Print(Object* print_stream, const std::u16string& text);
Object* SystemOut();
Object* SystemErr();
void SetSystemOut(Object* stream);
void SetSystemErr(Object* stream);

// The trace of an exception as printStackTrace writes it, with Windows line ends.
std::u16string StackTraceText(Object* exception);
// "Exception in thread "name" " and the trace, on the current System.err; clears nothing.
void DescribeOnSystemErr(Object* exception);

// System.exit: shutdown hooks, the exit hook, then the process ends with the code.
[[noreturn]] void ExitVm(jint code);
void AddShutdownHook(std::function<void()> hook);

// Threads of the program. A started thread counts as a live non-daemon thread until its
// body returns.
void StartJavaThread(const std::string& name, std::function<void()> body);
std::string CurrentThreadName();

// One line in the record file (when one is named).
void Record(const std::string& line);

// Calls a method with already collected arguments, as the JNI Call functions do.
jvalue Invoke(Method* method, Object* self, const Arguments& arguments);

// Registration of every class the runtime knows.
void RegisterLibraryClasses();
void RegisterTestClasses();

// --- the VM itself, for the invocation interface ---------------------------------------------

JNIEnv* Environment();
JavaVM* VirtualMachine();
// Reads the creation arguments; JNI_OK or the error code the VM would return.
jint CreateVm(const JavaVMInitArgs* arguments);
void RecordOutcome(const std::string& line);

}  // namespace standin
