// Launcher text into Java strings. Every function returns a local reference, or null as
// soon as a JNI step fails (a Java exception may then be pending).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <jni.h>

namespace zev {

// A java.lang.String made from the UTF-16 units unchanged, through the String(char[])
// constructor, so no code page or UTF-8 form is involved.
jstring NewJavaString(JNIEnv* env, std::u16string_view text);

// A String[] of the texts in order; an empty list gives an array of length 0.
jobjectArray NewJavaStringArray(JNIEnv* env, const std::vector<std::u16string>& texts);

// The modified-UTF-8 characters of a Java string decoded to UTF-16; empty for null.
std::u16string JavaStringText(JNIEnv* env, jstring text);

}  // namespace zev
