// Finding a class by the launcher's UTF-16 name. The name reaches FindClass in the VM's own
// modified UTF-8, made by the VM from the UTF-16 text, so a class whose name has letters
// outside ASCII is found whatever the code page: main and secondaryMain look their class up
// the same way.
#pragma once
#include <string>
#include <string_view>

#include <jni.h>

namespace zev {

struct ClassLookup {
  enum class Step { kNoName, kNoCharacters, kNotFound, kFound };
  Step step = Step::kNoName;  // how far the lookup got
  jclass found = nullptr;     // a local reference when found
  std::u16string jni_name;    // the name as FindClass received it, decoded; empty before that step
};

// kNoName: the Java string could not be made (nothing is pending); kNoCharacters: its
// modified UTF-8 could not be had (an exception may be pending); kNotFound: FindClass failed
// (its exception is pending).
ClassLookup FindClassNamed(JNIEnv* env, std::u16string_view slash_name);

}  // namespace zev
