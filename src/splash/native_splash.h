// The runtime's native splash library: where it is, and showing the splash image through it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "os/library.h"
#include "splash/splash.h"
#include "util/path.h"

namespace zev {

// The library's path for a JVM library path: its last two components removed (each removal
// cuts at the last separator), a separator added unless the rest already ends with '\' or
// '/', then "splashscreen.dll" (Linux: "libsplashscreen.so"). For C:\jre\bin\server\jvm.dll
// that is C:\jre\bin\splashscreen.dll, for /jdk/lib/server/libjvm.so /jdk/lib/libsplashscreen.so.
// Nothing when no text is left after the removals.
std::optional<std::u16string> NativeSplashLibraryPathOf(std::u16string_view jvm_library_path,
                                                        PathStyle style = kNativePathStyle);

// NativeSplashLibraryPathOf, present only when the platform's directory search finds that
// path (the path as composed is returned, not the name found). Nothing otherwise.
std::optional<std::u16string> FindNativeSplashLibrary(std::u16string_view jvm_library_path);

// Loads the JVM library and then the splash library, each by its full path; neither is ever
// unloaded. The runtime's splash library needs the JVM library, which lives in a folder of
// its own that the loader does not search. Null when the splash library does not load.
os::LibraryHandle LoadNativeSplashLibrary(const std::u16string& library_path, const std::u16string& jvm_library_path);

// Looks up SplashInit, SplashLoadFile, SplashSetFileJarName and SplashClose in the loaded
// library. Its SplashClose (none when missing) replaces the closer's function, whatever else
// is missing. When the other three exist: SplashInit(), SplashLoadFile(image),
// SplashSetFileJarName(image, no JAR name), the image's path as narrow text, and true. False when one of those three
// is missing.
bool ShowNativeSplash(os::LibraryHandle library, const std::u16string& image_path, NativeSplashCloser& closer);

}  // namespace zev
