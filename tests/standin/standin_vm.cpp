#include "standin_vm.h"

#include <windows.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "standin_internal.h"

namespace standin {

namespace {

std::mutex classes_lock;
std::map<std::string, std::unique_ptr<Class>>& Classes() {
  static std::map<std::string, std::unique_ptr<Class>> classes;
  return classes;
}

thread_local Object* pending_exception = nullptr;

struct ThreadInfo {
  std::string name;
  bool attached = true;
};

// The program's threads: those attached through the invocation interface and those the
// scripted classes start. All of them are non-daemon threads.
std::mutex threads_lock;
std::condition_variable threads_changed;
std::map<DWORD, ThreadInfo> threads;
int next_thread_number = 0;

Object* system_out = nullptr;
Object* system_err = nullptr;

std::mutex hooks_lock;
std::vector<std::function<void()>> shutdown_hooks;

std::wstring record_path;

}  // namespace

std::string Utf8(const std::u16string& text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::u16string Utf16(const std::string& text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(size), u'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(out.data()),
                        size);
  return out;
}

void SetRecordPath(const std::wstring& path) { record_path = path; }

void Record(const std::string& line) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (record_path.empty()) return;
  HANDLE file = ::CreateFileW(record_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

// --- classes and objects ---------------------------------------------------------------------

Class* FindClassNamed(const std::string& name) {
  std::lock_guard<std::mutex> guard(classes_lock);
  auto found = Classes().find(name);
  return found == Classes().end() ? nullptr : found->second.get();
}

Class* DefineClass(const std::string& name, const std::string& super, std::vector<Method> methods) {
  Class* parent = super.empty() ? nullptr : FindClassNamed(super);
  std::lock_guard<std::mutex> guard(classes_lock);
  auto& slot = Classes()[name];
  if (!slot) slot = std::make_unique<Class>();
  slot->name = name;
  slot->super = parent;
  for (Method& method : methods) {
    auto owned = std::make_unique<Method>(std::move(method));
    owned->owner = slot.get();
    slot->methods.push_back(std::move(owned));
  }
  return slot.get();
}

Method* FindMethod(Class* klass, const std::string& name, const std::string& signature, bool is_static) {
  for (Class* c = klass; c != nullptr; c = c->super) {
    for (auto& method : c->methods) {
      if (method->name == name && method->signature == signature && method->is_static == is_static) return method.get();
    }
    if (is_static || name == "<init>") break;  // constructors and static methods: the class itself
  }
  return nullptr;
}

Method* LaunchableMain(Class* klass) {
  if (FeatureVersion() < 25) {
    // Class.getMethod: public methods only.
    Method* method = FindMethod(klass, "main", "([Ljava/lang/String;)V", true);
    return method != nullptr && method->access == kPublic ? method : nullptr;
  }
  for (const char* signature : {"([Ljava/lang/String;)V", "()V"}) {
    for (const bool is_static : {true, false}) {
      Method* method = FindMethod(klass, "main", signature, is_static);
      if (method != nullptr && method->access != kPrivate) return method;
      if (method != nullptr) break;
    }
  }
  return nullptr;
}

std::string VersionProperty() {
  const int version = FeatureVersion();
  if (version == 0) return "17";
  return version < 9 ? "1." + std::to_string(version) + ".0" : std::to_string(version);
}

Object* NewObjectOf(Class* klass) {
  auto* object = new Object;  // the model never collects: a test process is short-lived
  object->klass = klass;
  return object;
}

Object* NewString(const std::u16string& text) {
  Object* string = NewObjectOf(FindClassNamed("java/lang/String"));
  string->text = text;
  return string;
}

std::u16string StringText(const Object* string) { return string ? string->text : std::u16string(); }

jvalue Invoke(Method* method, Object* self, const Arguments& arguments) {
  if (!method->body) return jvalue{};
  return method->body(self, arguments);
}

// --- exceptions ----------------------------------------------------------------------------------

void ThrowNew(const std::string& class_name, const std::u16string& message) {
  Class* klass = FindClassNamed(class_name);
  Object* exception = NewObjectOf(klass ? klass : FindClassNamed("java/lang/Throwable"));
  exception->message = message;
  exception->frames = {"standin.Runtime.call(Native Method)"};
  pending_exception = exception;
}

Object* PendingException() { return pending_exception; }
void SetPendingException(Object* exception) { pending_exception = exception; }

std::u16string StackTraceText(Object* exception) {
  std::string dotted = exception->klass->name;
  for (char& c : dotted) {
    if (c == '/') c = '.';
  }
  std::u16string text = Utf16(dotted);
  if (!exception->message.empty()) text += u": " + exception->message;
  text += u"\r\n";
  for (const std::string& frame : exception->frames) text += u"\tat " + Utf16(frame) + u"\r\n";
  return text;
}

void DescribeOnSystemErr(Object* exception) {
  Print(SystemErr(), u"Exception in thread \"" + Utf16(CurrentThreadName()) + u"\" " + StackTraceText(exception));
}

// --- streams -------------------------------------------------------------------------------------

void Print(Object* print_stream, const std::u16string& text) {
  if (print_stream && print_stream->sink) print_stream->sink->Write(Utf8(text));
}

Object* SystemOut() { return system_out; }
Object* SystemErr() { return system_err; }
void SetSystemOut(Object* stream) { system_out = stream; }
void SetSystemErr(Object* stream) { system_err = stream; }

// --- threads and the end of the VM ---------------------------------------------------------------

std::string CurrentThreadName() {
  std::lock_guard<std::mutex> guard(threads_lock);
  auto found = threads.find(::GetCurrentThreadId());
  return found == threads.end() ? std::string("unattached") : found->second.name;
}

void AttachThread(const std::string& name) {
  std::lock_guard<std::mutex> guard(threads_lock);
  threads[::GetCurrentThreadId()] = {name.empty() ? "Thread-" + std::to_string(next_thread_number++) : name, true};
  threads_changed.notify_all();
}

bool IsAttached() {
  std::lock_guard<std::mutex> guard(threads_lock);
  return threads.count(::GetCurrentThreadId()) != 0;
}

void DetachThread() {
  std::lock_guard<std::mutex> guard(threads_lock);
  threads.erase(::GetCurrentThreadId());
  threads_changed.notify_all();
}

// Waits until the calling thread is the program's only thread.
void WaitUntilOnlyThread() {
  std::unique_lock<std::mutex> guard(threads_lock);
  const DWORD self = ::GetCurrentThreadId();
  threads_changed.wait(guard, [self] { return threads.size() == 1 && threads.count(self) == 1; });
}

void StartJavaThread(const std::string& name, std::function<void()> body) {
  // Registered before it runs, as Thread.start makes a thread alive at once.
  std::mutex started_lock;
  std::condition_variable started;
  bool registered = false;
  std::thread([&, name, body] {
    AttachThread(name);
    {
      std::lock_guard<std::mutex> guard(started_lock);
      registered = true;
    }
    started.notify_all();
    body();
    DetachThread();
  }).detach();
  std::unique_lock<std::mutex> guard(started_lock);
  started.wait(guard, [&] { return registered; });
}

void AddShutdownHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(hooks_lock);
  shutdown_hooks.push_back(std::move(hook));
}

void RunShutdownHooks() {
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> guard(hooks_lock);
    hooks.swap(shutdown_hooks);
  }
  for (auto& hook : hooks) hook();
}

}  // namespace standin
