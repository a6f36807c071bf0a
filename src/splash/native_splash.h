// The runtime's native splash library: where it is, and showing the splash image through it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/paths.h"
#include "splash/splash.h"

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

// Loads the library by its full path (it is never unloaded) and looks up SplashInit,
// SplashLoadFile, SplashSetFileJarName and SplashClose. Once loaded, its SplashClose (none
// when missing) replaces the closer's function, whatever else is missing. When the other
// three exist: SplashInit(), SplashLoadFile(image), SplashSetFileJarName(image, ""), the
// texts narrow, and true. False when the library does not load or lacks one of those three.
bool ShowNativeSplash(const std::u16string& library_path, const std::u16string& image_path,
                      NativeSplashCloser& closer);

}  // namespace zev
