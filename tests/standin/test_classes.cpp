// The scripted test classes: what their Java counterparts in tests/java do, written
// against the object model. Main classes take their arguments as a Java program would.
#include <windows.h>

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
  DefineClass(name, "java/lang/Object", {{"main", kMainSignature, true, [name, body](Object*, const Arguments& arguments) {
                                            const std::vector<std::u16string> texts = ArgumentTexts(arguments);
                                            Record("main " + name + " count=" + std::to_string(texts.size()) +
                                                   " thread=" + CurrentThreadName());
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

// Records the stack the Java main thread was given.
void Report(const std::vector<std::u16string>&) {
  ULONG_PTR low = 0, high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  Record("stack " + std::to_string(high - low));
}

}  // namespace

void RegisterTestClasses() {
  DefineMain("zevtest/Arguments", Arguments_);
  DefineMain("zevtest/Exit", Exit);
  DefineMain("zevtest/Background", Background);
  DefineMain("zevtest/Streams", Streams);
  DefineMain("zevtest/Throw", Throw);
  DefineMain("zevtest/Report", Report);
  DefineMain("zevtest/Hello", [](const std::vector<std::u16string>&) { Println(SystemOut(), u"Hello"); });
  DefineClass("zevtest/NoMain", "java/lang/Object", {{"notMain", "([Ljava/lang/String;)I", true, nullptr}});
}

}  // namespace standin
