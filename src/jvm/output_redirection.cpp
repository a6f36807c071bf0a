#include "jvm/output_redirection.h"

#include "jvm/java_objects.h"
#include "jvm/java_strings.h"
#include "jvm/local_ref.h"
#include "os/files/folders.h"
#include "util/strings.h"

namespace zev {

namespace {

// A text the platform could not format stays as it was, rather than losing the name.
std::u16string FormatPass(const std::u16string& text, const os::LocalTime& instant, bool time_pass) {
  const std::optional<std::u16string> formatted =
      time_pass ? os::FormatTimePicture(text, instant) : os::FormatDatePicture(text, instant);
  return formatted ? *formatted : text;
}

// new PrintStream(new FileOutputStream(name, append)); null after a failed step.
jobject NewFilePrintStream(JNIEnv* env, const std::u16string& name, bool append) {
  jstring path = NewJavaString(env, name);
  if (path == nullptr) return nullptr;
  LocalRef path_ref(env, path);
  jobject file =
      NewJavaObject(env, "java/io/FileOutputStream", "(Ljava/lang/String;Z)V", path, append ? JNI_TRUE : JNI_FALSE);
  if (file == nullptr) return nullptr;
  LocalRef file_ref(env, file);
  return NewJavaObject(env, "java/io/PrintStream", "(Ljava/io/OutputStream;)V", file);
}

bool RedirectStream(JNIEnv* env, const std::u16string& name, bool append, const char* setter) {
  os::CreateParentDirectories(name);
  jobject stream = NewFilePrintStream(env, name, append);
  if (stream != nullptr) {
    LocalRef stream_ref(env, stream);
    if (CallStaticVoid(env, "java/lang/System", setter, "(Ljava/io/PrintStream;)V", stream) &&
        env->ExceptionOccurred() == nullptr) {
      return true;
    }
  }
  if (env->ExceptionOccurred() != nullptr) env->ExceptionDescribe();
  return false;
}

bool HasPattern(const std::u16string& name) { return !name.empty() && Contains(name, u'%'); }

}  // namespace

std::u16string ExpandDateAndTime(const std::u16string& name, const os::LocalTime& instant) {
  const size_t first = name.find(u'%');
  const size_t last = name.rfind(u'%');
  if (first == std::u16string::npos || first == last) return name;
  std::u16string pattern = name.substr(first + 1, last - first - 1);
  if (Contains(pattern, u'L')) {
    const std::u16string milliseconds = ToDecimal(instant.milliseconds);
    std::u16string replaced;
    for (char16_t unit : pattern) {
      if (unit == u'L') replaced += milliseconds;
      else replaced.push_back(unit);
    }
    pattern = std::move(replaced);
  }
  const std::u16string formatted = FormatPass(FormatPass(pattern, instant, true), instant, false);
  return name.substr(0, first) + formatted + name.substr(last + 1);
}

void RedirectStandardStreams(JNIEnv* env, OutputSettings& output) {
  if (HasPattern(output.output_file) || HasPattern(output.error_file)) {
    const os::LocalTime instant = os::CurrentLocalTime();
    if (HasPattern(output.output_file)) output.output_file = ExpandDateAndTime(output.output_file, instant);
    if (HasPattern(output.error_file)) output.error_file = ExpandDateAndTime(output.error_file, instant);
  }
  if (!output.output_file.empty()) RedirectStream(env, output.output_file, output.output_append, "setOut");
  if (!output.error_file.empty()) RedirectStream(env, output.error_file, output.error_append, "setErr");
}

}  // namespace zev
