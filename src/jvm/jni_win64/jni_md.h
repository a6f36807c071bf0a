/* Machine-dependent JNI types for 64-bit Windows, used in place of the build machine's own
 * (Linux) jni_md.h when the launcher is cross-compiled. */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;          /* 32 bits on Windows (LLP64) */
typedef __int64 jlong;
typedef signed char jbyte;

#endif /* _JAVASOFT_JNI_MD_H_ */
