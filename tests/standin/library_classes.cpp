// The runtime library classes the launcher reaches: String, System, the io streams,
// Throwable and its family, and the launcher helper of the runtime.
#include <windows.h>

#include <cwchar>

#include "standin_internal.h"

namespace standin {

namespace {

jvalue Void() { return jvalue{}; }
jvalue Reference(Object* object) {
  jvalue value{};
  value.l = reinterpret_cast<jobject>(object);
  return value;
}
Object* Arg(const Arguments& arguments, size_t index) { return reinterpret_cast<Object*>(arguments[index].l); }

class FileSink : public Sink {
 public:
  explicit FileSink(HANDLE file) : file_(file) {}
  HANDLE Handle() const { return file_; }
  ~FileSink() override { Close(); }
  void Write(const std::string& bytes) override {
    DWORD written = 0;
    if (file_ != nullptr) ::WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  void Close() override {
    if (file_ != nullptr) ::CloseHandle(file_);
    file_ = nullptr;
  }

 private:
  HANDLE file_;
};

class BufferSink : public Sink {
 public:
  explicit BufferSink(std::shared_ptr<std::string> buffer) : buffer_(std::move(buffer)) {}
  void Write(const std::string& bytes) override { *buffer_ += bytes; }

 private:
  std::shared_ptr<std::string> buffer_;
};

// The text in the console's output code page, as the VM encodes System.out for a console;
// characters the code page lacks become '?' (Java's encoders know no best-fit letters).
std::string InConsoleCodePage(const std::string& utf8) {
  const std::u16string text = Utf16(utf8);
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const UINT code_page = ::GetConsoleOutputCP();
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size =
      ::WideCharToMultiByte(code_page, flags, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(code_page, flags, wide, static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The process's console stream: the standard handle when there is one (a console gets the
// text in its output code page, a file or pipe UTF-8), and every line in the record as
// "stdout: ..." or "stderr: ...", since a GUI process usually has no console.
class ConsoleSink : public Sink {
 public:
  ConsoleSink(DWORD handle_id, std::string tag) : handle_id_(handle_id), tag_(std::move(tag)) {}
  void Write(const std::string& bytes) override {
    HANDLE handle = ::GetStdHandle(handle_id_);
    DWORD written = 0, mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
      const std::string encoded = ::GetConsoleMode(handle, &mode) ? InConsoleCodePage(bytes) : bytes;
      ::WriteFile(handle, encoded.data(), static_cast<DWORD>(encoded.size()), &written, nullptr);
    }
    pending_ += bytes;
    size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      std::string line = pending_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Record(tag_ + ": " + line);
      pending_.erase(0, end + 1);
    }
  }

 private:
  DWORD handle_id_;
  std::string tag_;
  std::string pending_;
};

Object* NewPrintStreamOver(std::shared_ptr<Sink> sink) {
  Object* stream = NewObjectOf(FindClassNamed("java/io/PrintStream"));
  stream->sink = std::move(sink);
  return stream;
}

// new FileOutputStream(name, append): the file created, truncated or appended to, or a
// FileNotFoundException as the JDK words it.
jvalue OpenFileOutputStream(Object* self, const Arguments& arguments) {
  const std::u16string name = StringText(Arg(arguments, 0));
  const bool append = arguments[1].z != JNI_FALSE;
  Record(std::string("FileOutputStream ") + Utf8(name) + (append ? " append" : " truncate"));
  HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), append ? FILE_APPEND_DATA : GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ThrowNew("java/io/FileNotFoundException", name + u" (The system cannot find the path specified)");
    return Void();
  }
  self->sink = std::make_shared<FileSink>(file);
  return Void();
}

void DefineThrowable(const std::string& name, const std::string& super) { DefineClass(name, super, {}); }

void RegisterStreams() {
  DefineClass("java/io/OutputStream", "java/lang/Object", {});
  DefineClass("java/io/FileDescriptor", "java/lang/Object", {});
  DefineClass("java/io/FileOutputStream", "java/io/OutputStream",
              {{"<init>", "(Ljava/lang/String;Z)V", false, OpenFileOutputStream},
               {"getFD", "()Ljava/io/FileDescriptor;", false, [](Object* self, const Arguments&) {
                  Object* descriptor = NewObjectOf(FindClassNamed("java/io/FileDescriptor"));
                  if (auto* file = dynamic_cast<FileSink*>(self->sink.get())) {
                    descriptor->handle = reinterpret_cast<jlong>(file->Handle());
                  }
                  return Reference(descriptor);
                }}});
  DefineClass("java/io/ByteArrayOutputStream", "java/io/OutputStream",
              {{"<init>", "()V", false,
                [](Object* self, const Arguments&) {
                  self->buffer = std::make_shared<std::string>();
                  self->sink = std::make_shared<BufferSink>(self->buffer);
                  return Void();
                }},
               {"toString", "()Ljava/lang/String;", false,
                [](Object* self, const Arguments&) { return Reference(NewString(Utf16(*self->buffer))); }}});
  // The streams write UTF-8 whatever encoding they are given, which is what the launcher
  // asks for where it names one.
  const auto print_stream_over = [](Object* self, const Arguments& arguments) {
    Object* target = Arg(arguments, 0);
    if (target == nullptr) {
      ThrowNew("java/lang/NullPointerException", u"");
      return Void();
    }
    self->sink = target->sink;
    return Void();
  };
  DefineClass("java/io/PrintStream", "java/io/OutputStream",
              {{"<init>", "(Ljava/io/OutputStream;)V", false, print_stream_over},
               {"<init>", "(Ljava/io/OutputStream;ZLjava/lang/String;)V", false, print_stream_over},
               {"close", "()V", false, [](Object* self, const Arguments&) {
                  if (self->sink) self->sink->Close();
                  return Void();
                }}});
}

void RegisterSystem() {
  DefineClass("java/lang/System", "java/lang/Object",
              {{"setOut", "(Ljava/io/PrintStream;)V", true,
                [](Object*, const Arguments& arguments) {
                  Record("System.setOut");
                  SetSystemOut(Arg(arguments, 0));
                  return Void();
                }},
               {"setErr", "(Ljava/io/PrintStream;)V", true,
                [](Object*, const Arguments& arguments) {
                  Record("System.setErr");
                  SetSystemErr(Arg(arguments, 0));
                  return Void();
                }},
               {"exit", "(I)V", true,
                [](Object*, const Arguments& arguments) -> jvalue {
                  Record("System.exit " + std::to_string(arguments[0].i));
                  ExitVm(arguments[0].i);
                }},
               {"getProperty", "(Ljava/lang/String;)Ljava/lang/String;", true, [](Object*, const Arguments& arguments) {
                  const std::u16string key = StringText(Arg(arguments, 0));
                  Record("System.getProperty " + Utf8(key));
                  return Reference(key == u"java.version" ? NewString(Utf16(VersionProperty())) : nullptr);
                }}});
  SetSystemOut(NewPrintStreamOver(std::make_shared<ConsoleSink>(STD_OUTPUT_HANDLE, "stdout")));
  SetSystemErr(NewPrintStreamOver(std::make_shared<ConsoleSink>(STD_ERROR_HANDLE, "stderr")));
}

void RegisterThrowables() {
  DefineClass("java/lang/Throwable", "java/lang/Object",
              {{"printStackTrace", "(Ljava/io/PrintStream;)V", false, [](Object* self, const Arguments& arguments) {
                  Record("printStackTrace");
                  Print(Arg(arguments, 0), StackTraceText(self));
                  return Void();
                }}});
  DefineThrowable("java/lang/Exception", "java/lang/Throwable");
  DefineThrowable("java/lang/Error", "java/lang/Throwable");
  DefineThrowable("java/lang/RuntimeException", "java/lang/Exception");
  DefineThrowable("java/lang/IllegalStateException", "java/lang/RuntimeException");
  DefineThrowable("java/lang/NullPointerException", "java/lang/RuntimeException");
  DefineThrowable("java/lang/ArrayIndexOutOfBoundsException", "java/lang/RuntimeException");
  DefineThrowable("java/lang/ClassNotFoundException", "java/lang/Exception");
  DefineThrowable("java/io/IOException", "java/lang/Exception");
  DefineThrowable("java/io/FileNotFoundException", "java/io/IOException");
  DefineThrowable("java/lang/LinkageError", "java/lang/Error");
  DefineThrowable("java/lang/NoClassDefFoundError", "java/lang/LinkageError");
  DefineThrowable("java/lang/NoSuchMethodError", "java/lang/LinkageError");
  DefineThrowable("java/lang/VirtualMachineError", "java/lang/Error");
  DefineThrowable("java/lang/OutOfMemoryError", "java/lang/VirtualMachineError");
  DefineThrowable("java/lang/InternalError", "java/lang/VirtualMachineError");
}

// ZEV_STANDIN_REPORT_SIZE=n puts n more bytes in front of the report, so a test can see
// that a report of any size is shown within bounds.
[[noreturn]] void AbortLaunch(const std::u16string& message) {
  wchar_t size[32] = {};
  if (::GetEnvironmentVariableW(L"ZEV_STANDIN_REPORT_SIZE", size, 32)) {
    const size_t bytes = std::wcstoul(size, nullptr, 10);
    for (size_t written = 0; written < bytes; written += 64) Print(SystemErr(), std::u16string(63, u'x') + u"\n");
  }
  Print(SystemErr(), message);
  ExitVm(1);
}

// The Main-Class a runnable jar's manifest names, read from the file's bytes (the tests'
// jars hold their manifest uncompressed, or are the manifest's text alone); empty when none.
std::string ManifestMainClass(const std::u16string& jar) {
  HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(jar.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(64 * 1024, '\0');
  DWORD read = 0;
  ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  ::CloseHandle(file);
  bytes.resize(read);
  const size_t at = bytes.find("Main-Class: ");
  if (at == std::string::npos) return {};
  const size_t start = at + 12;
  return bytes.substr(start, bytes.find_first_of("\r\n", start) - start);
}

// The main class each module of the stand-in's module path names in its descriptor.
std::string DescriptorMainClass(const std::string& module) { return module == "app" ? "app.Main" : ""; }

// What checkAndLoadMain's mode names the main class by: the class itself (1), a jar whose
// manifest names it (2), module[/class] (3, of the module the boot layer has as its root).
std::string MainClassOf(jint mode, const std::u16string& what) {
  if (mode == 2) return ManifestMainClass(what);
  if (mode != 3) return Utf8(what);
  const std::string text = Utf8(what);
  const std::string module = text.substr(0, text.find('/'));
  if (module != MainModule()) {
    ThrowNew("java/lang/InternalError", Utf16("Module " + module + " not in boot Layer"));
    return {};
  }
  return text.find('/') == std::string::npos ? DescriptorMainClass(module) : text.substr(text.find('/') + 1);
}

// LauncherHelper.checkAndLoadMain as the JDK's behaves: the class by its dotted name, from a
// jar's manifest or from a module, and for a missing class or a class without a main the
// stand-in's release starts the JDK's report and System.exit(1).
jvalue CheckAndLoadMain(Object*, const Arguments& arguments) {
  const std::u16string what = StringText(Arg(arguments, 2));
  Record("checkAndLoadMain " + Utf8(what) + " mode=" + std::to_string(arguments[1].i) +
         " stderr=" + std::to_string(arguments[0].z));
  std::string name = MainClassOf(arguments[1].i, what);
  if (PendingException() != nullptr) return Reference(nullptr);
  const std::u16string dotted = Utf16(name);
  for (char& c : name) {
    if (c == '.') c = '/';
  }
  Class* klass = name.find('/', 0) == 0 || name.empty() ? nullptr : FindClassNamed(name);
  if (klass == nullptr) {
    AbortLaunch(u"Error: Could not find or load main class " + dotted +
                u"\r\nCaused by: java.lang.ClassNotFoundException: " + dotted + u"\r\n");
  }
  if (LaunchableMain(klass) == nullptr) {
    AbortLaunch(u"Error: Main method not found in class " + dotted +
                u", please define the main method as:\r\n   public static void main(String[] args)\r\n"
                u"or a JavaFX application class must extend javafx.application.Application\r\n");
  }
  return Reference(klass);
}

// new String(char[]). ZEV_STANDIN_STRING_LIMIT=n makes longer strings fail as a VM out of
// memory would, so a test can reach the launcher's handling of a string it cannot make.
jvalue ConstructString(Object* self, const Arguments& arguments) {
  static const long limit = [] {
    wchar_t value[32] = {};
    return ::GetEnvironmentVariableW(L"ZEV_STANDIN_STRING_LIMIT", value, 32) ? std::wcstol(value, nullptr, 10) : -1L;
  }();
  Object* chars = Arg(arguments, 0);
  if (limit >= 0 && chars->chars.size() > static_cast<size_t>(limit)) {
    ThrowNew("java/lang/OutOfMemoryError", u"Requested array size exceeds VM limit");
    return Void();
  }
  self->text.assign(chars->chars.begin(), chars->chars.end());
  return Void();
}

}  // namespace

std::string& MainModule() {
  static std::string module;
  return module;
}

void RegisterLibraryClasses() {
  DefineClass("java/lang/Object", "", {});
  DefineClass("java/lang/Class", "java/lang/Object", {});
  DefineClass("[C", "java/lang/Object", {});
  DefineClass("[Ljava/lang/Object;", "java/lang/Object", {});
  DefineClass("java/lang/String", "java/lang/Object", {{"<init>", "([C)V", false, ConstructString}});
  RegisterStreams();
  RegisterThrowables();
  RegisterSystem();
  const Method get_modifiers{"getModifiers", "()I", false, [](Object* self, const Arguments&) {
                               jvalue value{};
                               value.i = self->reflected->access | (self->reflected->is_static ? 0x0008 : 0);
                               return value;
                             }};
  DefineClass("java/lang/reflect/Executable", "java/lang/Object", {});
  DefineClass("java/lang/reflect/Method", "java/lang/reflect/Executable", {get_modifiers});
  DefineClass("java/lang/reflect/Constructor", "java/lang/reflect/Executable", {get_modifiers});
  DefineClass("sun/launcher/LauncherHelper", "java/lang/Object",
              {{"checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;", true, CheckAndLoadMain}});
}

}  // namespace standin
