#include "jvm/java_main.h"

#include <optional>
#include <vector>

#include "jvm/class_lookup.h"
#include "jvm/exception_dialog.h"
#include "jvm/java_entry.h"
#include "jvm/java_strings.h"
#include "jvm/java_vm_interface.h"
#include "jvm/local_ref.h"
#include "jvm/output_redirection.h"
#include "jvm/startup_reports.h"
#include "jvm/vm_hooks.h"
#include "os/thread.h"
#include "os/trace.h"
#include "text/messages.h"
#include "util/strings.h"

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

Failure VmNotCreated(jint code) {
  const std::optional<uint16_t> reason = ReasonId(code);
  return Failure(kStrJniException,
                 {TextOf{kStrVmNotCreated}, reason ? FailureArgument(TextOf{*reason}) : FailureArgument(u"")});
}

// One run of the Java main thread: the start, the spine's callbacks, the VM it fills in and
// the failure it ends with.
struct JavaMainRun {
  JavaStart& start;
  const JvmEntryPoints& entries;
  JvmState& jvm;
  const JavaMainCallbacks& callbacks;
  std::optional<Failure> failure;
  bool exception_escaped = false;
};

// The vfprintf hook first where the start-up reports are collected (the VM reports a bad
// option while it parses it, so only a hook given before it hears of it), then the
// configured options in list order, then the two exit hooks. The strings stay owned by the
// option list, which outlives the call.
std::vector<JavaVMOption> VmOptions(const JvmOptionList& list) {
  std::vector<JavaVMOption> options;
  options.reserve(list.Size() + 3);
  if (CollectsStartupReports()) {
    options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CollectVmMessage)});
  }
  for (const std::string& entry : list.Entries()) {
    options.push_back({const_cast<char*>(entry.c_str()), nullptr});
  }
  options.push_back({const_cast<char*>("abort"), reinterpret_cast<void*>(&ForwardVmAbort)});
  options.push_back({const_cast<char*>("exit"), reinterpret_cast<void*>(&ForwardVmExit)});
  return options;
}

bool CreateVm(JavaMainRun& run) {
  std::vector<JavaVMOption> options = VmOptions(run.start.options);
  JavaVMInitArgs arguments{};
  arguments.version = kJniVersion12;
  arguments.nOptions = static_cast<jint>(options.size());
  arguments.options = options.data();
  arguments.ignoreUnrecognized = JNI_FALSE;
  StartupReports::Process().BeginVmCreation();
  const jint result = run.entries.create_vm(&run.jvm.vm, reinterpret_cast<void**>(&run.jvm.env), &arguments);
  if (result != JNI_OK) {
    run.jvm = JvmState{};
    run.failure = VmNotCreated(result);
    // What the VM said about it belongs in the same box: the program has no console.
    if (CollectsStartupReports()) run.failure->detail = StartupReports::Process().VmMessages();
    os::Trace(u"vm not created: JNI result ", static_cast<int32_t>(result));
    return false;
  }
  os::Trace(u"vm created");
  RedirectStandardStreams(run.jvm.env, run.start.output);
  return true;
}

// The launcher helper's modes, sun.launcher.LauncherHelper's LM_CLASS, LM_JAR and
// LM_MODULE: the runtime's own constants, the same from Java 8 (which has the first two)
// to 25.
jint HelperMode(MainForm form) {
  switch (form) {
    case MainForm::kClass: return 1;
    case MainForm::kJar: return 2;
    case MainForm::kModule: return 3;
  }
  return 1;
}

// The runtime's own launcher helper loads the class the way the java command does (and
// reports a missing class or main itself): by name, from a jar's manifest (applying what
// the manifest grants, as for java -jar), or from a module. Null when the runtime lacks it.
jclass LoadThroughLauncherHelper(const JvmEntryPoints& entries, JNIEnv* env, const LaunchTarget& target) {
  if (entries.find_boot_class == nullptr) return nullptr;
  jclass helper = entries.find_boot_class(env, "sun/launcher/LauncherHelper");
  if (helper == nullptr) return nullptr;
  LocalRef helper_ref(env, helper);
  jmethodID check = env->GetStaticMethodID(helper, "checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;");
  if (check == nullptr) return nullptr;
  jstring name = NewJavaString(env, target.ProgramName());
  if (name == nullptr) return nullptr;
  LocalRef name_ref(env, name);
  const jint mode = HelperMode(target.form);
  os::Trace(u"main class: through the launcher helper, ", MainFormName(target.form), u" mode (", mode, u") ",
            os::Quoted(target.ProgramName()));
  return static_cast<jclass>(env->CallStaticObjectMethod(helper, check, JNI_TRUE, mode, name));
}

jclass LoadThroughFindClass(JavaMainRun& run, JNIEnv* env) {
  // Only the helper reads a jar's manifest or a module's descriptor.
  if (run.start.target.form != MainForm::kClass) {
    run.failure = Failure(kStrMainClassNotFound, {run.start.target.ProgramName()});
    return nullptr;
  }
  const std::u16string& main_class = run.start.target.main_class;
  const ClassLookup lookup = FindClassNamed(env, main_class);
  switch (lookup.step) {
    case ClassLookup::Step::kNoName: run.failure = Failure(kStrMainClassNotLoaded, {main_class}); break;
    case ClassLookup::Step::kNoCharacters: env->ExceptionDescribe(); break;
    case ClassLookup::Step::kNotFound:
      env->ExceptionDescribe();
      run.failure = Failure(kStrMainClassNotFound, {lookup.jni_name});
      break;
    case ClassLookup::Step::kFound: break;
  }
  return lookup.found;
}

// The helper reports a missing class or main on System.err and ends the VM; without a
// configured error file that report is captured, so that it can be shown.
jclass LoadThroughCapturedHelper(JavaMainRun& run, JNIEnv* env) {
  StartupReports& reports = StartupReports::Process();
  if (CollectsStartupReports() && run.start.output.error_file.empty()) reports.BeginHelperCapture(env);
  reports.SetChecksMainClass(true);
  jclass found = LoadThroughLauncherHelper(run.entries, env, run.start.target);
  reports.SetChecksMainClass(false);
  reports.EndHelperCapture(env);
  return found;
}

jclass FindMainClass(JavaMainRun& run, JNIEnv* env) {
  jclass found = LoadThroughCapturedHelper(run, env);
  if (found != nullptr) return found;
  // Whatever the optional path left pending belongs to it, not to the fallback.
  env->ExceptionClear();
  return LoadThroughFindClass(run, env);
}

// An exception escaped main (or the constructor of an instance main): the splash goes, and
// with "Failure Check" the user decides.
void HandleEscapedException(JavaMainRun& run, JNIEnv* env, jthrowable exception) {
  run.exception_escaped = true;
  if (run.callbacks.exception_escaped) run.callbacks.exception_escaped();
  if (!run.start.failure_check) return;
  if (ShowUncaughtExceptionDialog(env, exception)) ExitJavaProgram(env, -1);
}

std::u16string_view MainMethodText(const MainMethod& method) {
  if (method.is_static) return method.takes_arguments ? u"static main(String[])" : u"static main()";
  return method.takes_arguments ? u"instance main(String[])" : u"instance main()";
}

// The main method the runtime's java command would call. False, with what to tell, when the
// class has none or an instance main has no constructor to be called through.
bool ChooseMainMethod(JavaMainRun& run, JNIEnv* env, jclass main_class, MainMethod& method, jmethodID& constructor) {
  const int32_t release = VmFeatureRelease(env);
  const std::optional<MainMethod> found = FindMainMethod(env, main_class, release);
  if (!found) {
    if (env->ExceptionOccurred() != nullptr) {
      env->ExceptionDescribe();
    } else {
      run.failure = Failure(kStrNoMainMethod);
    }
    return false;
  }
  method = *found;
  os::Trace(u"main method: ", MainMethodText(method), u" (runtime release ", release, u")");
  constructor = method.is_static ? nullptr : FindMainConstructor(env, main_class);
  if (!method.is_static && constructor == nullptr) {
    os::Trace(u"main method: no non-private constructor without parameters to call it through");
    run.failure = Failure(kStrNoMainMethod);
    return false;
  }
  return true;
}

// The program from its first line: the object of an instance main made, then main called.
// An exception of either is one that escaped main.
void RunMainMethod(JavaMainRun& run, JNIEnv* env, jclass main_class, const MainMethod& method, jmethodID constructor,
                   jobjectArray arguments) {
  jobject object = nullptr;
  if (constructor != nullptr) object = env->NewObject(main_class, constructor);
  LocalRef object_ref(env, object);
  if (jthrowable exception = env->ExceptionOccurred()) {
    HandleEscapedException(run, env, exception);
    return;
  }
  CallMainMethod(env, main_class, object, method, arguments);
  if (jthrowable exception = env->ExceptionOccurred()) HandleEscapedException(run, env, exception);
}

// Steps up to and including main. False when main could not be called.
bool CallMain(JavaMainRun& run, JNIEnv* env) {
  jclass main_class = FindMainClass(run, env);
  if (main_class == nullptr) return false;
  LocalRef class_ref(env, main_class);
  MainMethod method;
  jmethodID constructor = nullptr;
  if (!ChooseMainMethod(run, env, main_class, method, constructor)) return false;
  jobjectArray arguments = NewJavaStringArray(env, run.start.arguments);
  if (arguments == nullptr) {
    env->ExceptionDescribe();
    return false;
  }
  LocalRef arguments_ref(env, arguments);
  os::Trace(u"main called");
  // Forwarded requests reach secondaryMain of this very class, however it was found: by
  // name, from a jar's manifest or from a module. The reference lives as long as the VM.
  if (run.callbacks.main_ready)
    run.callbacks.main_ready(run.jvm.vm, static_cast<jclass>(env->NewGlobalRef(main_class)));
  RunMainMethod(run, env, main_class, method, constructor, arguments);
  return true;
}

// True when main was called and the thread either detached cleanly or, with IBM runtimes
// admitted, stays attached. A thread whose main could not be called detaches all the same:
// left attached, it would keep the destructor's DestroyJavaVM waiting for ever.
bool InvokeMainClass(JavaMainRun& run) {
  const bool called = CallMain(run, run.jvm.env);
  if (called && run.start.stays_attached) return true;
  const bool detached = run.jvm.vm->DetachCurrentThread() == JNI_OK;
  return called && detached;
}

uint32_t RunJavaMain(JavaMainRun& run) {
  if (!CreateVm(run)) return 1;
  if (!InvokeMainClass(run)) return 1;
  const bool stays_attached = run.start.stays_attached;
  if (run.start.destroy_after_main || stays_attached) {
    // An exception still pending on an attached thread would vanish with the VM; a
    // detaching thread would have reported it as uncaught.
    if (stays_attached && run.jvm.env->ExceptionOccurred() != nullptr) run.jvm.env->ExceptionDescribe();
    DestroyJavaVm(run.jvm);
  }
  return 0;
}

uint32_t JavaMainRoutine(void* argument) { return RunJavaMain(*static_cast<JavaMainRun*>(argument)); }

// The VM's own default Java stack size, from the JDK 1.1 argument block; 0 when it has none.
uint64_t DefaultJavaStackSize(const JvmEntryPoints& entries) {
  Jdk11InitArgs arguments{};
  arguments.version = kJniVersion11;
  entries.default_arguments(&arguments);
  return arguments.java_stack_size > 0 ? static_cast<uint64_t>(arguments.java_stack_size) : 0;
}

}  // namespace

JavaMainOutcome StartJavaMainThread(JavaStart& start, const JvmEntryPoints& entries, JvmState& jvm,
                                    const JavaMainCallbacks& callbacks) {
  if (start.stack_size == 0) start.stack_size = DefaultJavaStackSize(entries);
  JavaMainRun run{start, entries, jvm, callbacks, std::nullopt, false};
  os::Thread thread;
  JavaMainOutcome outcome;
  outcome.result = thread.Start(JavaMainRoutine, &run, start.stack_size) ? thread.Join() : RunJavaMain(run);
  outcome.failure = std::move(run.failure);
  outcome.exception_escaped = run.exception_escaped;
  return outcome;
}

int32_t ExitCodeOf(const JavaMainOutcome& outcome) {
  if (outcome.result != 0) return -1;
  return outcome.exception_escaped ? 1 : 0;
}

void DestroyJavaVm(JvmState& state) {
  if (state.vm == nullptr) return;
  state.vm->DestroyJavaVM();
  state.vm = nullptr;
  state.env = nullptr;
}

}  // namespace zev
