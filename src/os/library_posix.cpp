#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/library.h"

#include <dlfcn.h>

#include <cerrno>

#include "util/utf.h"

namespace zev::os {

namespace {
thread_local std::u16string last_load_error;
}

LibraryHandle LoadLibrary(std::u16string_view path) {
  errno = 0;
  void* library = ::dlopen(Utf16ToUtf8(path).c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) {
    const int code = errno;
    const char* why = ::dlerror();
    last_load_error = why ? Utf8ToUtf16(why) : std::u16string();
    errno = code;
  }
  return library;
}

LibraryHandle LoadLibraryWithDependencies(std::u16string_view path, std::u16string_view) { return LoadLibrary(path); }

std::u16string LastLoadError() { return last_load_error; }

void* FindSymbol(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  // dlsym leaves errno as it was; a missing symbol's report would show a stale code.
  errno = 0;
  return ::dlsym(library, name);
}

}  // namespace zev::os
