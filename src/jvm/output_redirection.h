// Pointing the Java program's System.out and System.err at the configured files.
#pragma once
#include <string>

#include <jni.h>

#include "options/jvm_options.h"
#include "os/local_time.h"

namespace zev {

// Expands date and time patterns in the non-empty names (one instant for both), creates
// the files' missing folders and installs a PrintStream over a FileOutputStream for each
// name (appending or truncating as configured). The names are rewritten to the actual file
// names. Failures are never reported to the user: the stream stays as the runtime set it
// up and the Java exception is described on the VM's current error stream.
void RedirectStandardStreams(JNIEnv* env, OutputSettings& output);

// The name with its pattern (the text between its first and its last '%') replaced by the
// instant as the platform's time pictures and then its date pictures format it; every L in
// the pattern is first replaced by the milliseconds. A name with a single '%' has no
// pattern and is returned unchanged.
std::u16string ExpandDateAndTime(const std::u16string& name, const os::LocalTime& instant);

}  // namespace zev
