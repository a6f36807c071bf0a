// The scripted test classes: what their Java counterparts in tests/java do, written
// against the object model. Main classes take their arguments as a Java program would.
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "standin_internal.h"

namespace standin {

namespace {

constexpr const char* kMainSignature = "([Ljava/lang/String;)V";

std::vector<std::u16string> ArgumentTexts(const Arguments& arguments) {
  std::vector<std::u16string> texts;
  auto* array = reinterpret_cast<Object*>(arguments[0].l);
  if (array == nullptr) return texts;
  for (Object* element : array->elements) texts.push_back(StringText(element));
  return texts;
}

void Println(Object* stream, const std::u16string& text) { Print(stream, text + u"\r\n"); }

using MainBody = void (*)(const std::vector<std::u16string>& arguments);

void DefineMain(const std::string& name, MainBody body) {
  DefineClass(name, "java/lang/Object",
              {{"main", kMainSignature, true, [name, body](Object*, const Arguments& arguments) {
                  const std::vector<std::u16string> texts = ArgumentTexts(arguments);
                  Record("main " + name + " count=" + std::to_string(texts.size()) + " thread=" + CurrentThreadName());
                  body(texts);
                  return jvalue{};
                }}});
}

int FirstNumber(const std::vector<std::u16string>& arguments, int fallback) {
  return arguments.empty() ? fallback : std::stoi(Utf8(arguments[0]));
}

void Arguments_(const std::vector<std::u16string>& arguments) {
  for (const std::u16string& argument : arguments) {
    Record("argument [" + Utf8(argument) + "]");
    Println(SystemOut(), u"[" + argument + u"]");
  }
}

void Exit(const std::vector<std::u16string>& arguments) { ExitVm(FirstNumber(arguments, 3)); }

// main returns while a thread runs a second longer; a shutdown hook names who ends the VM.
void Background(const std::vector<std::u16string>& arguments) {
  AddShutdownHook([] { Record("shutdown by " + CurrentThreadName()); });
  const bool exits = !arguments.empty();
  const int code = FirstNumber(arguments, 0);
  StartJavaThread("worker", [exits, code] {
    ::Sleep(1000);
    Record("background ends");
    if (exits) ExitVm(code);
  });
  Record("main returns");
}

void Streams(const std::vector<std::u16string>& arguments) {
  const std::u16string tag = arguments.empty() ? u"run" : arguments[0];
  Println(SystemOut(), u"out " + tag + u" \u00e4\u00f6\u00fc");
  Println(SystemErr(), u"err " + tag + u" \u00e4\u00f6\u00fc");
}

void Throw(const std::vector<std::u16string>&) {
  Println(SystemOut(), u"about to throw");
  ThrowNew("java/lang/IllegalStateException", u"Fehler \u00e4\u00f6\u00fc \u2713 \u4f8b\u5916");
  PendingException()->frames = {"zevtest.Throw.main(Throw.java:7)"};
}

// One line of System.in as the program reads it: bytes up to the line end, in the console's
// input code page on a console (as the VM's default charset meets typed text), UTF-8 from a
// file or pipe; without the line end.
std::u16string ReadStandardInputLine() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::string bytes;
  char byte = 0;
  DWORD read = 0;
  while (::ReadFile(input, &byte, 1, &read, nullptr) && read == 1 && byte != '\n') bytes.push_back(byte);
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  DWORD mode = 0;
  if (!::GetConsoleMode(input, &mode)) return Utf16(bytes);
  std::u16string text(bytes.size(), u'\0');
  const int length = ::MultiByteToWideChar(::GetConsoleCP(), 0, bytes.data(), static_cast<int>(bytes.size()),
                                           reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

// What tests/java/zevtest/Console.java does: "echo" writes its arguments and reads a line;
// "wait" has a shutdown hook and sleeps, for the console control events.
void Console(const std::vector<std::u16string>& arguments) {
  const std::u16string mode = arguments.empty() ? u"echo" : arguments[0];
  if (mode == u"wait") {
    AddShutdownHook([] {
      Record("shutdown hook");
      Println(SystemOut(), u"shutdown hook");
    });
    Println(SystemOut(), u"ready");
    ::Sleep(60000);
    return;
  }
  std::u16string words = u"out";
  for (size_t i = 1; i < arguments.size(); ++i) words += u" [" + arguments[i] + u"]";
  Println(SystemOut(), words);
  Println(SystemErr(), u"err line");
  const std::u16string line = ReadStandardInputLine();
  Record("read [" + Utf8(line) + "]");
  Println(SystemOut(), u"echo [" + line + u"]");
}

// Records the stack the Java main thread was given.
void Report(const std::vector<std::u16string>&) {
  ULONG_PTR low = 0, high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  Record("stack " + std::to_string(high - low));
}

// --- single instance: what tests/java/instance does ----------------------------------------
// Each call is recorded as "instance: <call> [argument]...". main waits for the file that
// ZEV_INSTANCE_STOP names and ends the VM with the number in it (or returns when it says
// "return"); "hold" as the first
// argument keeps secondaryMain until the ZEV_INSTANCE_RELEASE file exists.

std::string Described(const std::string& call, const std::vector<std::u16string>& texts) {
  std::string line = "instance: " + call;
  for (const std::u16string& text : texts) line += " [" + Utf8(text) + "]";
  return line;
}

// Waits (two minutes at most) for the file the variable names; its text.
std::string AwaitFile(const wchar_t* variable) {
  wchar_t path[32768];
  if (::GetEnvironmentVariableW(variable, path, 32768) == 0) return {};
  for (int i = 0; i < 12000 && ::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(10);
  HANDLE file =
      ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char text[64] = {};
  DWORD read = 0;
  ::ReadFile(file, text, sizeof text - 1, &read, nullptr);
  ::CloseHandle(file);
  return std::string(text, read);
}

Method InstanceMain() {
  return {"main", kMainSignature, true, [](Object*, const Arguments& arguments) {
            Record(Described("main", ArgumentTexts(arguments)));
            const std::string code = AwaitFile(L"ZEV_INSTANCE_STOP");
            if (code != "return") ExitVm(code.empty() ? 0 : std::stoi(code));
            return jvalue{};
          }};
}

void HoldIfAsked(const std::vector<std::u16string>& texts) {
  if (!texts.empty() && texts[0] == u"hold") AwaitFile(L"ZEV_INSTANCE_RELEASE");
}

jvalue VoidSecondaryMain(Object*, const Arguments& arguments) {
  const std::vector<std::u16string> texts = ArgumentTexts(arguments);
  Record(Described("secondary", texts));
  HoldIfAsked(texts);
  Record(Described("returned", texts));
  return jvalue{};
}

// A first argument that is a number n answers n + 100, "throw" throws, all else -5.
jvalue IntSecondaryMain(Object*, const Arguments& arguments) {
  const std::vector<std::u16string> texts = ArgumentTexts(arguments);
  Record(Described("secondary", texts));
  HoldIfAsked(texts);
  jvalue answer{};
  if (!texts.empty() && texts[0] == u"throw") {
    ThrowNew("java/lang/IllegalStateException", u"secondaryMain throws");
    return answer;
  }
  answer.i = -5;
  const std::string first = texts.empty() ? "" : Utf8(texts[0]);
  if (!first.empty() && first.find_first_not_of("-0123456789") == std::string::npos) answer.i = std::stoi(first) + 100;
  Record("instance: returned " + std::to_string(answer.i));
  return answer;
}

void RegisterInstanceClasses() {
  DefineClass("instance/VoidForm", "java/lang/Object",
              {InstanceMain(), {"secondaryMain", "([Ljava/lang/String;)V", true, VoidSecondaryMain}});
  DefineClass("instance/IntForm", "java/lang/Object",
              {InstanceMain(), {"secondaryMain", "([Ljava/lang/String;)I", true, IntSecondaryMain}});
  DefineClass("instance/NoSecondary", "java/lang/Object", {InstanceMain()});
}

// --- services: programs that run until they are asked to end ---------------------------------
// main's first argument names its service: main records the state the service control
// manager shows for it as main begins ("service state 4" is RUNNING), then waits until a
// stop method lets it return, or System.exit ends the VM. A shutdown hook records itself.

std::mutex service_lock;
std::condition_variable service_released;
bool service_main_may_return = false;

uint32_t OwnServiceState(const std::u16string& name) {
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE service =
      manager ? ::OpenServiceW(manager, reinterpret_cast<const wchar_t*>(name.c_str()), SERVICE_QUERY_STATUS) : nullptr;
  SERVICE_STATUS status{};
  const bool queried = service != nullptr && ::QueryServiceStatus(service, &status);
  if (service) ::CloseServiceHandle(service);
  if (manager) ::CloseServiceHandle(manager);
  return queried ? status.dwCurrentState : 0;
}

Method ServiceMain() {
  return {"main", kMainSignature, true, [](Object*, const Arguments& arguments) {
            const std::vector<std::u16string> texts = ArgumentTexts(arguments);
            AddShutdownHook([] { Record("shutdown hook"); });
            Record("main service state " + std::to_string(texts.empty() ? 0 : OwnServiceState(texts[0])));
            std::unique_lock<std::mutex> guard(service_lock);
            service_released.wait(guard, [] { return service_main_may_return; });
            Record("main returns");
            return jvalue{};
          }};
}

jvalue ReleaseServiceMain(const std::string& form, const Arguments& arguments) {
  std::string line = "stop " + form;
  if (!arguments.empty()) line += " count=" + std::to_string(ArgumentTexts(arguments).size());
  Record(line + " thread=" + CurrentThreadName());
  {
    std::lock_guard<std::mutex> guard(service_lock);
    service_main_may_return = true;
  }
  service_released.notify_all();
  return jvalue{};
}

void RegisterServiceClasses() {
  DefineClass("service/NoStop", "java/lang/Object", {ServiceMain()});
  DefineClass("service/ArrayStop", "java/lang/Object",
              {ServiceMain(), {"stop", kMainSignature, true, [](Object*, const Arguments& arguments) {
                                 return ReleaseServiceMain("(String[])", arguments);
                               }}});
  DefineClass("service/PlainStop", "java/lang/Object",
              {ServiceMain(), {"stop", "()V", true, [](Object*, const Arguments& arguments) {
                                 return ReleaseServiceMain("()", arguments);
                               }}});
  DefineClass("service/StuckStop", "java/lang/Object",
              {ServiceMain(), {"stop", "()V", true, [](Object*, const Arguments&) {
                                 Record("stop never returns");
                                 ::Sleep(INFINITE);
                                 return jvalue{};
                               }}});
}

// --- the main methods of Java 25: what tests/java/modern does --------------------------------
// Each main records "main <class> <form>" and prints what its Java counterpart prints.

Method ModernMain(const std::string& name, const std::string& form, bool is_static, bool takes_arguments, int access) {
  return {"main",
          takes_arguments ? kMainSignature : "()V",
          is_static,
          [name, form, takes_arguments](Object* self, const Arguments& arguments) {
            const std::vector<std::u16string> texts =
                takes_arguments ? ArgumentTexts(arguments) : std::vector<std::u16string>{};
            Record("main " + name + " " + form + " count=" + std::to_string(texts.size()) +
                   (self ? " on " + self->klass->name : ""));
            std::u16string line = Utf16(form);
            for (const std::u16string& text : texts) line += u" " + text;
            Println(SystemOut(), line);
            return jvalue{};
          },
          nullptr,
          access};
}

Method Constructor(int access = kPackagePrivate, bool throws = false) {
  return {"<init>",
          "()V",
          false,
          [throws](Object* self, const Arguments&) {
            Record("constructor " + self->klass->name);
            if (throws) ThrowNew("java/lang/IllegalStateException", u"constructor fails");
            return jvalue{};
          },
          nullptr,
          access};
}

void RegisterModernClasses() {
  DefineClass("modern/StaticNoArguments", "java/lang/Object",
              {ModernMain("modern/StaticNoArguments", "static main()", true, false, kPackagePrivate)});
  DefineClass("modern/InstanceNoArguments", "java/lang/Object",
              {Constructor(kPublic),
               ModernMain("modern/InstanceNoArguments", "instance main()", false, false, kPackagePrivate)});
  DefineClass("modern/InstanceArguments", "java/lang/Object",
              {Constructor(kPublic),
               ModernMain("modern/InstanceArguments", "instance main(String[])", false, true, kPackagePrivate)});
  DefineClass("modern/Preferred", "java/lang/Object",
              {Constructor(kPublic), ModernMain("modern/Preferred", "static main()", true, false, kPackagePrivate),
               ModernMain("modern/Preferred", "instance main(String[])", false, true, kPackagePrivate)});
  DefineClass("modern/Base", "java/lang/Object",
              {Constructor(kPublic), ModernMain("modern/Base", "inherited main(String[])", false, true, kProtected)});
  DefineClass("modern/Inherited", "modern/Base", {Constructor(kPublic)});
  DefineClass("modern/PrivateStatic", "java/lang/Object",
              {Constructor(kPublic),
               ModernMain("modern/PrivateStatic", "private static main(String[])", true, true, kPrivate),
               ModernMain("modern/PrivateStatic", "instance main()", false, false, kPackagePrivate)});
  DefineClass("modern/ThrowingConstructor", "java/lang/Object",
              {Constructor(kPackagePrivate, true),
               ModernMain("modern/ThrowingConstructor", "instance main()", false, false, kPackagePrivate)});
  DefineClass("modern/PrivateConstructor", "java/lang/Object",
              {Constructor(kPrivate),
               ModernMain("modern/PrivateConstructor", "instance main()", false, false, kPackagePrivate)});
}

// The modular application of tests/java/modules: app.Main, the class its descriptor names,
// and app.Instance, a single-instance program as instance/VoidForm is.
void RegisterModuleClasses() {
  DefineMain("app/Main", Arguments_);
  DefineClass("app/Instance", "java/lang/Object",
              {InstanceMain(), {"secondaryMain", "([Ljava/lang/String;)V", true, VoidSecondaryMain}});
}

}  // namespace

void RegisterTestClasses() {
  DefineMain("zevtest/Arguments", Arguments_);
  DefineMain("zevtest/Exit", Exit);
  DefineMain("zevtest/Background", Background);
  DefineMain("zevtest/Streams", Streams);
  DefineMain("zevtest/Throw", Throw);
  DefineMain("zevtest/Report", Report);
  DefineMain("zevtest/Console", Console);
  DefineMain("zevtest/Hello", [](const std::vector<std::u16string>&) { Println(SystemOut(), u"Hello"); });
  // The sample application of the ready-to-ship folder (examples/), for the test that runs
  // that folder as shipped: it records its arguments as zevtest/Arguments does.
  DefineMain("zevlaunch/sample/SampleApp", Arguments_);
  DefineClass("zevtest/NoMain", "java/lang/Object", {{"notMain", "([Ljava/lang/String;)I", true, nullptr}});
  RegisterInstanceClasses();
  RegisterModernClasses();
  RegisterModuleClasses();
  RegisterServiceClasses();
}

}  // namespace standin
