#include "jvm/java_main.h"

#include <optional>
#include <vector>

#include "app/launcher_app.h"
#include "app/messages.h"
#include "jvm/exception_dialog.h"
#include "jvm/java_strings.h"
#include "jvm/java_vm_interface.h"
#include "jvm/local_ref.h"
#include "jvm/output_redirection.h"
#include "jvm/vm_hooks.h"
#include "os/thread.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev {

namespace {

// The reason text of a JNI result code; none for codes outside the table.
std::optional<uint16_t> ReasonId(jint code) {
  switch (code) {
    case JNI_ERR: return kStrReasonUnknown;
    case JNI_EDETACHED: return kStrReasonDetached;
    case JNI_EVERSION: return kStrReasonVersion;
    case JNI_ENOMEM: return kStrReasonMemory;
    case JNI_EEXIST: return kStrReasonExists;
    case JNI_EINVAL: return kStrReasonArguments;
    default: return std::nullopt;
  }
}

void ReportVmNotCreated(jint code) {
  const std::optional<uint16_t> reason = ReasonId(code);
  ShowError(FormatText(kStrJniException, {LoadText(kStrVmNotCreated), reason ? LoadText(*reason) : std::u16string()}));
}

// The configured options in list order, then the two hooks. The strings stay owned by the
// option list, which outlives the call.
std::vector<JavaVMOption> VmOptions(const JvmOptionList& list) {
  std::vector<JavaVMOption> options;
  options.reserve(list.Size() + 2);
  for (const std::string& entry : list.Entries()) {
    options.push_back({const_cast<char*>(entry.c_str()), nullptr});
  }
  options.push_back({const_cast<char*>("abort"), reinterpret_cast<void*>(&ForwardVmAbort)});
  options.push_back({const_cast<char*>("exit"), reinterpret_cast<void*>(&ForwardVmExit)});
  return options;
}

bool CreateVm(LauncherApp& app) {
  std::vector<JavaVMOption> options = VmOptions(app.launch.options);
  JavaVMInitArgs arguments{};
  arguments.version = kJniVersion12;
  arguments.nOptions = static_cast<jint>(options.size());
  arguments.options = options.data();
  arguments.ignoreUnrecognized = JNI_FALSE;
  const jint result = app.jvm_entries.create_vm(&app.jvm.vm, reinterpret_cast<void**>(&app.jvm.env), &arguments);
  if (result != JNI_OK) {
    app.jvm = JvmState{};
    ReportVmNotCreated(result);
    return false;
  }
  RedirectStandardStreams(app.jvm.env, app.launch.output);
  return true;
}

// The runtime's own launcher helper loads the class the way the java command does (and
// reports a missing class or main itself). Null when the runtime lacks it.
jclass LoadThroughLauncherHelper(const JvmEntryPoints& entries, JNIEnv* env, const std::u16string& main_class) {
  if (entries.find_boot_class == nullptr) return nullptr;
  jclass helper = entries.find_boot_class(env, "sun/launcher/LauncherHelper");
  if (helper == nullptr) return nullptr;
  LocalRef helper_ref(env, helper);
  jmethodID check = env->GetStaticMethodID(helper, "checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;");
  if (check == nullptr) return nullptr;
  jstring name = NewJavaString(env, ReplaceAll(main_class, u'/', u'.'));
  if (name == nullptr) return nullptr;
  LocalRef name_ref(env, name);
  return static_cast<jclass>(env->CallStaticObjectMethod(helper, check, JNI_TRUE, static_cast<jint>(1), name));
}

jclass LoadThroughFindClass(JNIEnv* env, const std::u16string& main_class) {
  jstring name = NewJavaString(env, main_class);
  if (name == nullptr) {
    ShowFormattedError(kStrMainClassNotLoaded, main_class);
    return nullptr;
  }
  LocalRef name_ref(env, name);
  const char* characters = env->GetStringUTFChars(name, nullptr);
  if (characters == nullptr) {
    env->ExceptionDescribe();
    return nullptr;
  }
  jclass found = env->FindClass(characters);
  if (found == nullptr) {
    env->ExceptionDescribe();
    ShowFormattedError(kStrMainClassNotFound, Utf8ToUtf16(characters));
  }
  env->ReleaseStringUTFChars(name, characters);
  return found;
}

jclass FindMainClass(LauncherApp& app, JNIEnv* env) {
  jclass found = LoadThroughLauncherHelper(app.jvm_entries, env, app.settings.main_class);
  if (found != nullptr) return found;
  // Whatever the optional path left pending belongs to it, not to the fallback.
  env->ExceptionClear();
  return LoadThroughFindClass(env, app.settings.main_class);
}

// An exception escaped main: the splash goes, and with "Failure Check" the user decides.
void HandleEscapedException(LauncherApp& app, JNIEnv* env, jthrowable exception) {
  CloseSplashWindow(app.splash);
  if (!app.settings.failure_check) return;
  if (ShowUncaughtExceptionDialog(env, exception)) ExitJavaProgram(env, -1);
}

// Steps up to and including main. False when main could not be called.
bool CallMain(LauncherApp& app, JNIEnv* env) {
  jclass main_class = FindMainClass(app, env);
  if (main_class == nullptr) return false;
  LocalRef class_ref(env, main_class);
  jmethodID main = env->GetStaticMethodID(main_class, "main", "([Ljava/lang/String;)V");
  if (main == nullptr) {
    if (env->ExceptionOccurred() != nullptr) {
      env->ExceptionDescribe();
    } else {
      ShowError(kStrNoMainMethod);
    }
    return false;
  }
  jobjectArray arguments = NewJavaStringArray(env, app.java_arguments);
  if (arguments == nullptr) {
    env->ExceptionDescribe();
    return false;
  }
  LocalRef arguments_ref(env, arguments);
  app.instance.SetReady();
  env->CallStaticVoidMethod(main_class, main, arguments);
  if (jthrowable exception = env->ExceptionOccurred()) HandleEscapedException(app, env, exception);
  return true;
}

// True when main was called and the thread either detached cleanly or, with IBM runtimes
// admitted, stays attached. A thread whose main could not be called detaches all the same:
// left attached, it would keep the destructor's DestroyJavaVM waiting for ever.
bool InvokeMainClass(LauncherApp& app) {
  const bool called = CallMain(app, app.jvm.env);
  if (called && app.settings.vendors.IbmAdmitted()) return true;
  const bool detached = app.jvm.vm->DetachCurrentThread() == JNI_OK;
  return called && detached;
}

uint32_t RunJavaMain(LauncherApp& app) {
  if (!CreateVm(app)) return 1;
  if (!InvokeMainClass(app)) return 1;
  const bool stays_attached = app.settings.vendors.IbmAdmitted();
  if (app.settings.service || stays_attached) {
    // An exception still pending on an attached thread would vanish with the VM; a
    // detaching thread would have reported it as uncaught.
    if (stays_attached && app.jvm.env->ExceptionOccurred() != nullptr) app.jvm.env->ExceptionDescribe();
    DestroyJavaVm(app.jvm);
  }
  return 0;
}

uint32_t JavaMainRoutine(void* argument) { return RunJavaMain(*static_cast<LauncherApp*>(argument)); }

// The VM's own default Java stack size, from the JDK 1.1 argument block; 0 when it has none.
uint64_t DefaultJavaStackSize(const JvmEntryPoints& entries) {
  Jdk11InitArgs arguments{};
  arguments.version = kJniVersion11;
  entries.default_arguments(&arguments);
  return arguments.java_stack_size > 0 ? static_cast<uint64_t>(arguments.java_stack_size) : 0;
}

}  // namespace

uint32_t StartJavaMainThread(LauncherApp& app) {
  if (app.launch.java_thread_stack_size == 0) app.launch.java_thread_stack_size = DefaultJavaStackSize(app.jvm_entries);
  os::Thread thread;
  if (!thread.Start(JavaMainRoutine, &app, app.launch.java_thread_stack_size)) return RunJavaMain(app);
  return thread.Join();
}

void DestroyJavaVm(JvmState& state) {
  if (state.vm == nullptr) return;
  state.vm->DestroyJavaVM();
  state.vm = nullptr;
  state.env = nullptr;
}

}  // namespace zev
