// Functions of the Windows libraries that only the launcher's windows use: the common
// controls, GDI, GDI+, COM and the shell; and those only a runtime fetched on consent uses:
// WinHTTP and the CNG hash functions. The executable does not import them, so a start
// that shows no window loads none of them; each is loaded the first time one of its
// functions is called, from the system folder only (LoadSystemLibrary), and stays loaded.
// A library of the same name beside the executable or in the current directory is never
// taken. The common controls still come in version 6: the manifest's dependency redirects
// the load of comctl32.dll by its name to the side-by-side copy of that version. Windows
// only.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <atomic>
#include <type_traits>

#include "os/library.h"
#include "os/win32.h"

namespace zev::os {

enum class SystemLibrary { kCommonControls, kGdi, kGdiPlus, kCom, kShell, kWinHttp, kBcrypt };

// The library, loaded from the system folder the first time and kept; null when it cannot
// be loaded.
HMODULE SystemLibraryModule(SystemLibrary library);

// A function of a system library, looked up on its first call and called like the function
// itself. When the library or the function is missing, a call does nothing and returns
// `failure`: the function's own sign of failure (null, FALSE, 0 or an error HRESULT).
// Objects are meant to be constants at namespace scope, initialised at compile time.
template <typename Pointer, typename Result, typename... Arguments>
class LazySystemFunction {
 public:
  using Failure = std::conditional_t<std::is_void_v<Result>, std::nullptr_t, Result>;

  constexpr LazySystemFunction(SystemLibrary library, const char* name, Failure failure = Failure{})
      : library_(library), name_(name), failure_(failure) {}

  Result operator()(Arguments... arguments) const {
    const Pointer function = Resolve();
    if constexpr (std::is_void_v<Result>) {
      if (function != nullptr) function(arguments...);
    } else {
      return function != nullptr ? function(arguments...) : failure_;
    }
  }

 private:
  // Threads that race here find the same address; the loader counts the library once more
  // for each, and it stays loaded anyway.
  Pointer Resolve() const {
    Pointer function = resolved_.load(std::memory_order_acquire);
    if (function == nullptr) {
      function = LookupFunction<Pointer>(SystemLibraryModule(library_), name_);
      resolved_.store(function, std::memory_order_release);
    }
    return function;
  }

  SystemLibrary library_;
  const char* name_;
  Failure failure_;
  mutable std::atomic<Pointer> resolved_{nullptr};
};

// SystemFunction<decltype(&::SelectObject)>: the lazy form of a function of that type.
template <typename Function>
class SystemFunction;

template <typename Result, typename... Arguments>
class SystemFunction<Result (*)(Arguments...)>
    : public LazySystemFunction<Result (*)(Arguments...), Result, Arguments...> {
 public:
  using LazySystemFunction<Result (*)(Arguments...), Result, Arguments...>::LazySystemFunction;
};

#if defined(_M_IX86) || defined(__i386__)
// 32-bit Windows calls its API functions with their own convention (64-bit Windows has one).
template <typename Result, typename... Arguments>
class SystemFunction<Result(WINAPI*)(Arguments...)>
    : public LazySystemFunction<Result(WINAPI*)(Arguments...), Result, Arguments...> {
 public:
  using LazySystemFunction<Result(WINAPI*)(Arguments...), Result, Arguments...>::LazySystemFunction;
};
#endif

}  // namespace zev::os
