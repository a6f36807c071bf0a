/* The least a program can do to run Java through JNI, for scripts/benchmark to compare the
   launcher with: load the JVM library, create the VM with the options given, call the main
   class's main without arguments, destroy the VM. The Windows build imports kernel32,
   user32 and advapi32 (and the C runtime), the libraries every start of the launcher needs.

     bare_jni <JVM library> <main class, with '/'> [VM option...]

   Exit code: 0 after main, 2 to 5 when a step failed. */
#include <jni.h>
#include <stdio.h>
#include <stdlib.h>

#ifdef _WIN32
#include <windows.h>

typedef jint(JNICALL* CreateVm)(JavaVM**, void**, void*);

static CreateVm FindCreateVm(const char* path) {
  /* One call into user32 and advapi32 each, so that the program imports them as the
     launcher does. */
  if (CharNextA(path) == NULL || RegCloseKey(NULL) == ERROR_SUCCESS) return NULL;
  HMODULE library = LoadLibraryA(path);
  return library ? (CreateVm)(void*)GetProcAddress(library, "JNI_CreateJavaVM") : NULL;
}
#else
#include <dlfcn.h>

typedef jint (*CreateVm)(JavaVM**, void**, void*);

static CreateVm FindCreateVm(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  return library ? (CreateVm)dlsym(library, "JNI_CreateJavaVM") : NULL;
}
#endif

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: bare_jni <JVM library> <main class> [VM option...]\n");
    return 2;
  }
  const CreateVm create = FindCreateVm(argv[1]);
  if (create == NULL) return 3;
  JavaVMOption* options = calloc((size_t)argc, sizeof(JavaVMOption));
  if (options == NULL) return 3;
  for (int i = 3; i < argc; ++i) options[i - 3].optionString = argv[i];
  JavaVMInitArgs arguments = {JNI_VERSION_1_8, argc - 3, options, JNI_FALSE};
  JavaVM* vm = NULL;
  JNIEnv* env = NULL;
  if (create(&vm, (void**)&env, &arguments) != JNI_OK) return 4;
  jclass main_class = (*env)->FindClass(env, argv[2]);
  jmethodID main_method =
      main_class ? (*env)->GetStaticMethodID(env, main_class, "main", "([Ljava/lang/String;)V") : NULL;
  jclass string_class = (*env)->FindClass(env, "java/lang/String");
  jobjectArray no_arguments = string_class ? (*env)->NewObjectArray(env, 0, string_class, NULL) : NULL;
  if (main_method == NULL || no_arguments == NULL) {
    (*env)->ExceptionDescribe(env);
    return 5;
  }
  (*env)->CallStaticVoidMethod(env, main_class, main_method, no_arguments);
  const int failed = (*env)->ExceptionCheck(env);
  if (failed) (*env)->ExceptionDescribe(env);
  (*vm)->DestroyJavaVM(vm);
  return failed ? 1 : 0;
}
