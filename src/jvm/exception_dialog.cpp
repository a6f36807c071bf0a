#include "jvm/exception_dialog.h"

#include "jvm/java_objects.h"
#include "jvm/java_strings.h"
#include "jvm/local_ref.h"
#include "text/error_box.h"
#include "text/message_sink.h"

namespace zev {

namespace {

bool PrintStackTrace(JNIEnv* env, jthrowable exception, jobject stream) {
  jclass exception_class = env->GetObjectClass(exception);
  if (exception_class == nullptr) return false;
  LocalRef exception_class_ref(env, exception_class);
  jmethodID print = env->GetMethodID(exception_class, "printStackTrace", "(Ljava/io/PrintStream;)V");
  if (print == nullptr) return false;
  env->CallVoidMethod(exception, print, stream);
  if (env->ExceptionOccurred() != nullptr) env->ExceptionDescribe();
  return true;
}

jstring BufferText(JNIEnv* env, jobject buffer) {
  jclass buffer_class = env->GetObjectClass(buffer);
  if (buffer_class == nullptr) return nullptr;
  LocalRef buffer_class_ref(env, buffer_class);
  jmethodID to_string = env->GetMethodID(buffer_class, "toString", "()Ljava/lang/String;");
  if (to_string == nullptr) return nullptr;
  auto text = static_cast<jstring>(env->CallObjectMethod(buffer, to_string));
  if (env->ExceptionOccurred() != nullptr) env->ExceptionDescribe();
  return text;
}

std::u16string CaptureCleared(JNIEnv* env, jthrowable exception) {
  jobject buffer = NewJavaObject(env, "java/io/ByteArrayOutputStream", "()V");
  if (buffer == nullptr) return {};
  LocalRef buffer_ref(env, buffer);
  jobject stream = NewJavaObject(env, "java/io/PrintStream", "(Ljava/io/OutputStream;)V", buffer);
  if (stream == nullptr) return {};
  LocalRef stream_ref(env, stream);
  if (!PrintStackTrace(env, exception, stream)) return {};
  jstring text = BufferText(env, buffer);
  LocalRef text_ref(env, text);
  return JavaStringText(env, text);
}

}  // namespace

std::u16string CaptureTraceText(JNIEnv* env, jthrowable exception) {
  // JNI calls are only defined with no exception pending, so the exception comes off the
  // thread for the capture and goes back for its one description afterwards.
  env->ExceptionClear();
  std::u16string trace = CaptureCleared(env, exception);
  if (env->ExceptionOccurred() != nullptr) env->ExceptionDescribe();
  if (env->Throw(exception) == JNI_OK) env->ExceptionDescribe();
  return trace;
}

bool ShowUncaughtExceptionDialog(JNIEnv* env, jthrowable exception) {
  const std::u16string trace = CaptureTraceText(env, exception);
  if (trace.empty()) return false;
  if (!MessagesShowWindows()) return TellException(trace);
  return AskToStopAfterException(trace);
}

bool TellException(const std::u16string& trace) {
  ShowError(trace);
  return true;
}

bool ExitJavaProgram(JNIEnv* env, jint code) {
  CallStaticVoid(env, "java/lang/System", "exit", "(I)V", code);
  if (env->ExceptionOccurred() != nullptr) env->ExceptionDescribe();
  return false;
}

}  // namespace zev
