// What the runtime itself reports while it starts: the VM's native messages, which reach
// the launcher through the "vfprintf" hook option, and the report of the runtime's launcher
// helper ("Error: Could not find or load main class ..."), which it prints on System.err
// while it checks and loads the main class. A GUI program on Windows has no console, so
// without these the user would see nothing when a start fails there. The console launcher
// and Linux's collect nothing: the reports reach their standard error already.
#pragma once
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include <jni.h>

#include "text/message_sink.h"

namespace zev {

// Whether the reports are collected: by the launcher whose messages go to windows (the
// Windows GUI launcher, which has no console) or to the event log (a service, which has
// none either). The console launcher and the Linux one collect nothing: the VM's messages
// and the helper's report reach standard error as they are, as with the runtime's own java
// command.
inline bool CollectsStartupReports() { return MessagesShowWindows() || CurrentMessageSink() == MessageSink::kEventLog; }

// The "vfprintf" hook: the formatted message joins the collection (64 KB at most in all)
// and goes to the process's standard error handle when it has one.
jint JNICALL CollectVmMessage(FILE* stream, const char* format, va_list arguments);

// The collection of this process's start-up, from the VM's creation to the call of main.
// Everything it reads back uses native calls only, so the VM's exit hook may use it after
// the VM has shut down.
class StartupReports {
 public:
  static constexpr size_t kLimit = 64 * 1024;

  // The one collection of the process (the hook is a plain function).
  static StartupReports& Process();

  // A new start-up: nothing collected yet.
  void BeginVmCreation();
  // Points System.err at a scratch file for the main-class check, keeping the stream it
  // replaces. False when it could not (System.err is then as it was).
  bool BeginHelperCapture(JNIEnv* env);
  // Gives System.err its stream back and removes the scratch file. Harmless without a capture.
  void EndHelperCapture(JNIEnv* env);
  // Removes the scratch file of a capture that the VM's end cut short (System.exit while the
  // main class was checked), with native calls only: for the exit hook, once Text() was read.
  void DiscardCaptureAtExit();
  // Whether System.err is pointed at the scratch file now.
  bool CapturesHelper() const { return !capture_file_.empty(); }
  // Marks the helper's check of the main class, captured or not: a VM that ends meanwhile
  // ends over the helper's report.
  void SetChecksMainClass(bool checking) { checks_main_class_ = checking; }
  bool ChecksMainClass() const { return checks_main_class_; }

  // The VM's messages so far, then what the helper wrote, cut at kLimit with a note of how
  // much was left out; empty when nothing was reported.
  std::u16string Text() const;
  // The VM's messages alone.
  std::u16string VmMessages() const;

  void AppendVmMessage(const std::string& message);

 private:
  mutable std::mutex mutex_;
  std::string messages_;  // the VM's, narrow as it wrote them, at most kLimit bytes
  uint64_t dropped_ = 0;  // bytes of messages left out
  std::u16string capture_file_;
  intptr_t capture_handle_ = 0;  // the runtime's handle of the file (Windows), 0 if unknown
  jobject saved_err_ = nullptr;  // global references while captured
  jobject capture_stream_ = nullptr;
  std::atomic<bool> checks_main_class_{false};
};

}  // namespace zev
