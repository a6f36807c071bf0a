// The exports of the stand-in jvm.dll and the invocation interface. Variants leave out an
// export (STANDIN_WITHOUT_CREATE_VM, STANDIN_WITHOUT_DEFAULT_ARGS,
// STANDIN_WITHOUT_BOOT_FINDER) or import from the runtime's bin folder
// (STANDIN_NEEDS_RUNTIME_DLL: zevrt.dll, as a real jvm.dll imports the C runtime's DLLs). The environment variable ZEV_STANDIN_CREATE_RESULT makes
// JNI_CreateJavaVM fail with that code; ZEV_STANDIN_CREATE_DELAY (or the option
// -Dzev.standin.create.delay=) makes it take that many milliseconds.
#define _JNI_IMPLEMENTATION_
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>

#include "standin_internal.h"

#ifdef STANDIN_NEEDS_RUNTIME_DLL
extern "C" __declspec(dllimport) int zev_runtime_dependency(void);
#endif

namespace standin {

// The Java stack size JNI_GetDefaultJavaVMInitArgs reports: 3 MiB, unlike any platform default.
extern const jint kDefaultJavaStackSizeExported = 3 * 1024 * 1024;

namespace {

void(JNICALL* exit_hook)(jint) = nullptr;
jint(JNICALL* vfprintf_hook)(FILE*, const char*, va_list) = nullptr;

// A message of the VM itself: through the vfprintf hook once the options have named one,
// as HotSpot's own messages go, otherwise on the VM's error stream.
void VmMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (vfprintf_hook != nullptr) {
    vfprintf_hook(stderr, format, arguments);
  } else {
    char text[4096] = {};
    std::vsnprintf(text, sizeof text, format, arguments);
    Print(SystemErr(), Utf16(text));
  }
  va_end(arguments);
}
void(JNICALL* abort_hook)() = nullptr;
bool created = false;
bool destroyed = false;

std::wstring EnvironmentValue(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 32768);
  return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

std::wstring Wide(const std::string& utf8) {
  const std::u16string text = Utf16(utf8);
  return std::wstring(text.begin(), text.end());
}

jint JNICALL DestroyJavaVM(JavaVM*) {
  const bool attached = IsAttached();
  if (!attached) AttachThread("DestroyJavaVM");
  Record(std::string("DestroyJavaVM by ") + CurrentThreadName() + (attached ? " (attached)" : " (not attached)"));
  WaitUntilOnlyThread();
  RunShutdownHooks();
  WriteArchiveAtExit();
  DetachThread();
  destroyed = true;
  Record("DestroyJavaVM returns");
  return JNI_OK;
}

jint JNICALL AttachCurrentThread(JavaVM*, void** penv, void*) {
  if (!IsAttached()) AttachThread("");
  Record("AttachCurrentThread " + CurrentThreadName());
  *penv = Environment();
  return JNI_OK;
}

// A thread that leaves with an exception pending reports it as uncaught, as Thread.exit does.
jint JNICALL DetachCurrentThread(JavaVM*) {
  if (!IsAttached()) return JNI_EDETACHED;
  Record("DetachCurrentThread " + CurrentThreadName());
  if (Object* exception = PendingException()) {
    SetPendingException(nullptr);
    DescribeOnSystemErr(exception);
  }
  DetachThread();
  return JNI_OK;
}

jint JNICALL GetEnv(JavaVM*, void** penv, jint) {
  if (!IsAttached()) {
    *penv = nullptr;
    return JNI_EDETACHED;
  }
  *penv = Environment();
  return JNI_OK;
}

// The options a VM of this kind accepts; anything else is rejected as a real VM does. The
// module options only as one word, with their value after '='.
bool Accepted(const std::string& option) {
  for (const char* prefix : {"-D", "-Xmx", "-Xms", "-Xss", "-ea", "-da", "-verbose", "--add-opens=", "--add-exports=",
                             "--add-reads=", "--add-modules=", "--limit-modules=", "--patch-module=", "--module-path=",
                             "--upgrade-module-path=", "--enable-native-access="}) {
    if (option.rfind(prefix, 0) == 0) return true;
  }
  return option == "exit" || option == "abort" || option == "vfprintf" || AcceptSharingOption(option);
}

// The record file first, so that everything after it is recorded.
void FindRecordFile(const JavaVMInitArgs* arguments) {
  SetRecordPath(EnvironmentValue(L"ZEV_STANDIN_RECORD"));
  const std::string key = "-Dzev.standin.record=";
  for (jint i = 0; i < arguments->nOptions; ++i) {
    const std::string option = arguments->options[i].optionString ? arguments->options[i].optionString : "";
    if (option.rfind(key, 0) == 0) SetRecordPath(Wide(option.substr(key.size())));
  }
}

// ZEV_STANDIN_CREATE_DELAY, or the option -Dzev.standin.create.delay=<milliseconds> for a
// runtime that sees none of the test's environment (a service's).
std::wstring CreateDelay(const JavaVMInitArgs* arguments) {
  const std::string key = "-Dzev.standin.create.delay=";
  for (jint i = 0; i < arguments->nOptions; ++i) {
    const std::string option = arguments->options[i].optionString ? arguments->options[i].optionString : "";
    if (option.rfind(key, 0) == 0) return Wide(option.substr(key.size()));
  }
  return EnvironmentValue(L"ZEV_STANDIN_CREATE_DELAY");
}

jint ReadOptions(const JavaVMInitArgs* arguments) {
  for (jint i = 0; i < arguments->nOptions; ++i) {
    const JavaVMOption& entry = arguments->options[i];
    const std::string option = entry.optionString ? entry.optionString : "";
    Record("option " + option + (entry.extraInfo ? " extra=set" : " extra=null"));
    if (option == "exit") exit_hook = reinterpret_cast<void(JNICALL*)(jint)>(entry.extraInfo);
    if (option == "abort") abort_hook = reinterpret_cast<void(JNICALL*)()>(entry.extraInfo);
    if (option.rfind("-Djdk.module.main=", 0) == 0) MainModule() = option.substr(18);
    if (option == "vfprintf")
      vfprintf_hook = reinterpret_cast<jint(JNICALL*)(FILE*, const char*, va_list)>(entry.extraInfo);
    if (!Accepted(option) && !arguments->ignoreUnrecognized) {
      // A VM reports a bad option while it reads it: a hook given after it hears nothing.
      VmMessage("Unrecognized option: %s\n", option.c_str());
      VmMessage("Error occurred during initialization of VM\n");
      return JNI_ERR;
    }
  }
  return JNI_OK;
}

// What the launcher's manifest and start steps made of the process, as a runtime inside it
// finds it: the process code page, the DPI awareness of the thread that creates the VM
// (Windows 10 1607 and later), and the explicit App User Model ID. The shell is asked only
// when the launcher loaded it: a start that shows no window must not find it loaded.
void RecordProcess() {
  std::string line = "process acp=" + std::to_string(::GetACP());
  HMODULE user = ::GetModuleHandleW(L"user32.dll");
  using GetContext = void*(WINAPI*)();
  using GetAwareness = int(WINAPI*)(void*);
  const auto get_context =
      reinterpret_cast<GetContext>(reinterpret_cast<void*>(::GetProcAddress(user, "GetThreadDpiAwarenessContext")));
  const auto get_awareness = reinterpret_cast<GetAwareness>(
      reinterpret_cast<void*>(::GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  line += " awareness=" +
          (get_context && get_awareness ? std::to_string(get_awareness(get_context())) : std::string("unknown"));
  HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
  using GetAppId = HRESULT(WINAPI*)(PWSTR*);
  const auto get_app_id = shell ? reinterpret_cast<GetAppId>(reinterpret_cast<void*>(
                                      ::GetProcAddress(shell, "GetCurrentProcessExplicitAppUserModelID")))
                                : nullptr;
  PWSTR id = nullptr;
  const HRESULT result = get_app_id ? get_app_id(&id) : E_FAIL;
  if (!shell) {
    line += " app_id=(shell not loaded)";
  } else if (SUCCEEDED(result) && id) {
    // The shell's copy stays: freeing it needs COM, which the stand-in must not load.
    line += " app_id=" + Utf8(std::u16string(id, id + std::wcslen(id)));
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    line += std::string(" app_id=(error ") + code + ")";
  }
  Record(line);
}

// The console control events as a VM meets them: it registers a handler while it starts
// (HotSpot through the C runtime's signal handling). Ctrl+C and closing the console end the
// VM with 130 and 143 (SIGINT, SIGTERM) after the shutdown hooks; Ctrl+Break prints the
// thread dump on System.out and the program goes on.
BOOL WINAPI ConsoleControl(DWORD event) {
  Record("console control " + std::to_string(event));
  switch (event) {
    case CTRL_C_EVENT: ExitVm(130);
    case CTRL_BREAK_EVENT:
      Print(SystemOut(), u"Full thread dump Stand-in VM:\r\n\r\n\"main\" #1 prio=5 waiting\r\n\r\n");
      return TRUE;
    default: ExitVm(143);
  }
}

}  // namespace

jint CreateVm(const JavaVMInitArgs* arguments) {
  static std::once_flag classes;
  std::call_once(classes, [] {
    RegisterLibraryClasses();
    RegisterTestClasses();
  });
  FindRecordFile(arguments);
  ULONG_PTR low = 0, high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  Record("JNI_CreateJavaVM version=" + std::to_string(arguments->version) + " options=" +
         std::to_string(arguments->nOptions) + " ignoreUnrecognized=" + std::to_string(arguments->ignoreUnrecognized) +
         " stack=" + std::to_string(high - low));
  if (created) return JNI_EEXIST;
#ifdef STANDIN_NEEDS_RUNTIME_DLL
  Record("zev_runtime_dependency " + std::to_string(zev_runtime_dependency()));
#endif
  const std::wstring forced = EnvironmentValue(L"ZEV_STANDIN_CREATE_RESULT");
  if (!forced.empty()) return static_cast<jint>(std::wcstol(forced.c_str(), nullptr, 10));
  const std::wstring delay = CreateDelay(arguments);
  if (!delay.empty()) ::Sleep(static_cast<DWORD>(std::wcstoul(delay.c_str(), nullptr, 10)));
  if (arguments->version != JNI_VERSION_1_2 && arguments->version < JNI_VERSION_1_4) return JNI_EVERSION;
  const jint result = ReadOptions(arguments);
  if (result != JNI_OK) return result;
  RecordProcess();
  created = true;
  AttachThread("main");
  ::SetConsoleCtrlHandler(ConsoleControl, TRUE);
  return JNI_OK;
}

[[noreturn]] void ExitVm(jint code) {
  RunShutdownHooks();
  WriteArchiveAtExit();
  if (exit_hook != nullptr) {
    Record("exit hook " + std::to_string(code));
    exit_hook(code);
  }
  Record("process ends " + std::to_string(code));
  ::ExitProcess(static_cast<UINT>(code));
}

JavaVM* VirtualMachine() {
  static const JNIInvokeInterface_ table = [] {
    JNIInvokeInterface_ t{};
    t.DestroyJavaVM = DestroyJavaVM;
    t.AttachCurrentThread = AttachCurrentThread;
    t.DetachCurrentThread = DetachCurrentThread;
    t.GetEnv = GetEnv;
    t.AttachCurrentThreadAsDaemon = AttachCurrentThread;
    return t;
  }();
  static JavaVM vm{&table};
  return &vm;
}

}  // namespace standin

extern "C" {

#ifndef STANDIN_WITHOUT_CREATE_VM
JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* args) {
  const jint result = standin::CreateVm(static_cast<const JavaVMInitArgs*>(args));
  standin::Record("JNI_CreateJavaVM returns " + std::to_string(result));
  if (result != JNI_OK) return result;
  *pvm = standin::VirtualMachine();
  *penv = standin::Environment();
  return JNI_OK;
}
#endif

#ifndef STANDIN_WITHOUT_DEFAULT_ARGS
// Only the JDK 1.1 block is answered, with the Java stack size a VM of this kind uses.
JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* args) {
  auto* version = static_cast<jint*>(args);
  if (*version != JNI_VERSION_1_1) return JNI_EVERSION;
  struct Jdk11Block {
    jint version;
    char** properties;
    jint check_source;
    jint native_stack_size;
    jint java_stack_size;
  };
  auto* block = static_cast<Jdk11Block*>(args);
  block->version = JNI_VERSION_1_2;
  block->java_stack_size = standin::kDefaultJavaStackSizeExported;
  return JNI_OK;
}
#endif

#ifndef STANDIN_WITHOUT_BOOT_FINDER
JNIEXPORT jclass JNICALL JVM_FindClassFromBootLoader(JNIEnv*, const char* name) {
  const std::string text = name ? name : "";
  standin::Record("JVM_FindClassFromBootLoader " + text);
  return reinterpret_cast<jclass>(static_cast<standin::Object*>(standin::FindClassNamed(text)));
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"
