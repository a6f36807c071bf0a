#include "jvm/startup_reports.h"

#include <vector>

#include "jvm/java_objects.h"
#include "jvm/java_strings.h"
#include "jvm/local_ref.h"
#include "os/files/file_info.h"
#include "os/files/file_system.h"
#include "os/files/report_file.h"
#include "os/text.h"
#include "os/trace.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev {

namespace {

std::string Format(const char* format, va_list arguments) {
  va_list measure;
  va_copy(measure, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

std::u16string LeftOutNote(uint64_t bytes) {
  return u"\n[... " + ToDecimalUnsigned(bytes) + u" more bytes not shown]\n";
}

jobject CurrentSystemErr(JNIEnv* env) {
  jclass system = env->FindClass("java/lang/System");
  if (system == nullptr) return nullptr;
  LocalRef system_ref(env, system);
  jfieldID err = env->GetStaticFieldID(system, "err", "Ljava/io/PrintStream;");
  return err == nullptr ? nullptr : env->GetStaticObjectField(system, err);
}

// The native handle under a FileOutputStream (its FileDescriptor's "handle" field, which
// the runtime's Windows library keeps there); 0 when the runtime has no such field.
intptr_t NativeHandleOf(JNIEnv* env, jobject file_stream) {
  jclass type = env->GetObjectClass(file_stream);
  if (type == nullptr) return 0;
  LocalRef type_ref(env, type);
  jmethodID get_fd = env->GetMethodID(type, "getFD", "()Ljava/io/FileDescriptor;");
  jobject descriptor = get_fd != nullptr ? env->CallObjectMethod(file_stream, get_fd) : nullptr;
  if (descriptor == nullptr) {
    env->ExceptionClear();
    return 0;
  }
  LocalRef descriptor_ref(env, descriptor);
  jclass descriptor_type = env->GetObjectClass(descriptor);
  LocalRef descriptor_type_ref(env, descriptor_type);
  jfieldID handle = descriptor_type != nullptr ? env->GetFieldID(descriptor_type, "handle", "J") : nullptr;
  if (handle == nullptr) {
    env->ExceptionClear();
    return 0;
  }
  return static_cast<intptr_t>(env->GetLongField(descriptor, handle));
}

// new PrintStream(new FileOutputStream(name), true, "UTF-8"), so the report reads back the
// same whatever the platform's encoding; `handle` receives the file's native handle.
jobject NewUtf8FileStream(JNIEnv* env, const std::u16string& name, intptr_t& handle) {
  jstring path = NewJavaString(env, name);
  if (path == nullptr) return nullptr;
  LocalRef path_ref(env, path);
  jobject file = NewJavaObject(env, "java/io/FileOutputStream", "(Ljava/lang/String;Z)V", path, JNI_FALSE);
  if (file == nullptr) return nullptr;
  LocalRef file_ref(env, file);
  handle = NativeHandleOf(env, file);
  jstring encoding = NewJavaString(env, u"UTF-8");
  if (encoding == nullptr) return nullptr;
  LocalRef encoding_ref(env, encoding);
  return NewJavaObject(env, "java/io/PrintStream", "(Ljava/io/OutputStream;ZLjava/lang/String;)V", file, JNI_TRUE,
                       encoding);
}

bool SetSystemErr(JNIEnv* env, jobject stream) {
  return CallStaticVoid(env, "java/lang/System", "setErr", "(Ljava/io/PrintStream;)V", stream) &&
         env->ExceptionOccurred() == nullptr;
}

void CloseStream(JNIEnv* env, jobject stream) {
  jclass type = env->GetObjectClass(stream);
  if (type == nullptr) return;
  LocalRef type_ref(env, type);
  if (jmethodID close = env->GetMethodID(type, "close", "()V")) env->CallVoidMethod(stream, close);
  env->ExceptionClear();
}

}  // namespace

jint JNICALL CollectVmMessage(FILE*, const char* format, va_list arguments) {
  const std::string message = Format(format, arguments);
  StartupReports::Process().AppendVmMessage(message);
  // The VM's own stream belongs to its C runtime, not to this program's: the message goes
  // to the standard error handle instead.
  os::WriteToStandardError(message);
  return static_cast<jint>(message.size());
}

StartupReports& StartupReports::Process() {
  // Never destroyed: the exit hook may read it while static objects are being torn down.
  static StartupReports& reports = *new StartupReports;
  return reports;
}

void StartupReports::BeginVmCreation() {
  std::lock_guard lock(mutex_);
  messages_.clear();
  dropped_ = 0;
}

void StartupReports::AppendVmMessage(const std::string& message) {
  if (os::TraceEnabled()) os::Trace(u"vm says: ", os::FromNarrow(message));
  std::lock_guard lock(mutex_);
  const size_t room = kLimit - messages_.size();
  messages_.append(message, 0, std::min(room, message.size()));
  dropped_ += message.size() - std::min(room, message.size());
}

std::u16string StartupReports::VmMessages() const {
  std::lock_guard lock(mutex_);
  std::u16string text = os::FromNarrow(messages_);
  if (dropped_ > 0) text += LeftOutNote(dropped_);
  return text;
}

std::u16string StartupReports::Text() const {
  std::u16string text = VmMessages();
  if (capture_file_.empty()) return text;
  const size_t room = kLimit - std::min(kLimit, Utf16ToUtf8(text).size());
  const std::optional<std::string> report = os::ReadFileStart(capture_file_, room);
  if (!report || report->empty()) return text;
  if (!text.empty() && text.back() != u'\n') text.push_back(u'\n');
  text += Utf8ToUtf16(*report);
  const std::optional<os::FileInfo> file = os::QueryFileInfo(capture_file_, true);
  if (file && file->size > report->size()) text += LeftOutNote(file->size - report->size());
  return text;
}

bool StartupReports::BeginHelperCapture(JNIEnv* env) {
  const std::optional<std::u16string> name = os::NewReportFileName();
  if (!name) return false;
  jobject saved = CurrentSystemErr(env);
  intptr_t handle = 0;
  jobject stream = saved != nullptr ? NewUtf8FileStream(env, *name, handle) : nullptr;
  if (stream == nullptr || !SetSystemErr(env, stream)) {
    // The launcher's own set-up failed: nothing of it may reach the program.
    env->ExceptionClear();
    if (stream != nullptr) env->DeleteLocalRef(stream);
    if (saved != nullptr) env->DeleteLocalRef(saved);
    os::RemoveFile(*name);
    return false;
  }
  saved_err_ = env->NewGlobalRef(saved);
  capture_stream_ = env->NewGlobalRef(stream);
  env->DeleteLocalRef(saved);
  env->DeleteLocalRef(stream);
  capture_file_ = *name;
  capture_handle_ = handle;
  os::Trace(u"start-up reports: System.err goes to ", capture_file_, u" while the main class is checked");
  return true;
}

void StartupReports::EndHelperCapture(JNIEnv* env) {
  if (capture_file_.empty()) return;
  // The helper's own exception, if any, is the caller's to handle: kept aside meanwhile.
  jthrowable pending = env->ExceptionOccurred();
  if (pending != nullptr) env->ExceptionClear();
  SetSystemErr(env, saved_err_);
  env->ExceptionClear();
  CloseStream(env, capture_stream_);
  env->DeleteGlobalRef(saved_err_);
  env->DeleteGlobalRef(capture_stream_);
  saved_err_ = capture_stream_ = nullptr;
  os::RemoveFile(capture_file_);
  capture_file_.clear();
  capture_handle_ = 0;
  if (pending != nullptr) {
    env->Throw(pending);
    env->DeleteLocalRef(pending);
  }
}

void StartupReports::DiscardCaptureAtExit() {
  if (capture_file_.empty()) return;
  os::RemoveReportFile(capture_file_, capture_handle_);
  capture_file_.clear();
  capture_handle_ = 0;
}

}  // namespace zev
