/* Machine-dependent JNI types for Windows, 64-bit and 32-bit alike, used in place of the
 * build machine's own (Linux) jni_md.h when the launcher is cross-compiled. Windows keeps
 * long at 32 bits in both (LLP64 and ILP32). JNICALL matters on 32-bit x86 only: there the
 * runtime's entry points and hooks are __stdcall (the callee pops its arguments), which a
 * cdecl call would unbalance; x86-64 has one calling convention and ignores it. */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint; /* 32 bits on Windows */
typedef __int64 jlong;
typedef signed char jbyte;

#endif /* _JAVASOFT_JNI_MD_H_ */
