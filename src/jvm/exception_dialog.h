// The "Java Exception" dialog for an exception that escaped main, and the way out through
// System.exit.
#pragma once
#include <string>

#include <jni.h>

namespace zev {

// The exception's stack trace as printStackTrace writes it; empty when it cannot be
// captured. The exception is taken off the thread for the capture and then described once
// on the VM's error stream, so nothing is pending afterwards.
std::u16string CaptureTraceText(JNIEnv* env, jthrowable exception);

// Shows the trace and asks the user. True when the application must stop (Stop, the close
// box, Escape, or a dialog that cannot be shown); false to carry on (Ignore, or no trace).
// Where the launcher shows no windows (the console launcher, Linux) the trace is told
// instead (TellException).
bool ShowUncaughtExceptionDialog(JNIEnv* env, jthrowable exception);

// The dialog's stand-in without windows: the trace as one message (text/error_box.h), and
// the application stops, as after a dialog that could not be shown. True.
bool TellException(const std::u16string& trace);

// java.lang.System.exit(code). Returns only when the call fails or throws; a pending
// exception is then described and the result is false.
bool ExitJavaProgram(JNIEnv* env, jint code);

// The platform's part: the modal dialog with the trace (Windows), TellException (Linux).
// True unless the user chose Ignore.
bool AskToStopAfterException(const std::u16string& trace);

}  // namespace zev
