#include "splash/native_splash.h"

#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "os/library.h"
#include "os/text.h"
#include "util/path.h"

namespace zev {

namespace {

using SplashInitFunction = void (*)();
using SplashLoadFileFunction = int (*)(const char* file_name);
using SplashSetFileJarNameFunction = void (*)(const char* file_name, const char* jar_name);

}  // namespace

std::optional<std::u16string> NativeSplashLibraryPathOf(std::u16string_view jvm_library_path, PathStyle style) {
  const char16_t separator = SeparatorOf(style);
  const std::u16string_view folder = ParentPathOf(ParentPathOf(jvm_library_path, style), style);
  if (folder.empty()) return std::nullopt;
  std::u16string path(folder);
  if (path.back() != u'\\' && path.back() != u'/') path.push_back(separator);
  path += style == PathStyle::kWindows ? u"splashscreen.dll" : u"libsplashscreen.so";
  return path;
}

std::optional<std::u16string> FindNativeSplashLibrary(std::u16string_view jvm_library_path) {
  auto path = NativeSplashLibraryPathOf(jvm_library_path);
  if (!path) return std::nullopt;
  if (!os::NameExists(*path)) return std::nullopt;
  return path;
}

os::LibraryHandle LoadNativeSplashLibrary(const std::u16string& library_path, const std::u16string& jvm_library_path) {
  // libsplashscreen.so names libjvm.so as a dependency, found neither beside it (lib/) nor on
  // the loader's path (it is in lib/server/); a runtime's splash library for Windows may do
  // the same with jvm.dll in bin\server\. Splash comes before the JVM library is loaded for
  // the VM, so it is loaded here first; a library loaded already satisfies the dependency by
  // its name, and the later load finds it in place. A failure here is for that later load to
  // report.
  // Both libraries' dependencies (a runtime's C runtime DLLs) are in the splash library's
  // folder, the runtime's bin folder; never in the current directory.
  const std::u16string bin(ParentPathOf(library_path));
  os::LoadLibraryWithDependencies(jvm_library_path, bin);
  return os::LoadLibraryWithDependencies(library_path, bin);
}

bool ShowNativeSplash(os::LibraryHandle library, const std::u16string& image_path, NativeSplashCloser& closer) {
  const auto init = os::LookupFunction<SplashInitFunction>(library, "SplashInit");
  const auto load_file = os::LookupFunction<SplashLoadFileFunction>(library, "SplashLoadFile");
  const auto set_file_jar_name = os::LookupFunction<SplashSetFileJarNameFunction>(library, "SplashSetFileJarName");
  // Kept even when the launcher falls back to its own window below: the library is loaded
  // for good, and its close function is called at the end either way.
  closer.Replace(os::LookupFunction<NativeSplashCloser::CloseFunction>(library, "SplashClose"));
  if (init == nullptr || load_file == nullptr || set_file_jar_name == nullptr) return false;
  const std::string image = os::ToNarrow(image_path);
  init();
  load_file(image.c_str());  // shows the image; what it says is the library's business
  // No JAR: the library stores the name for java.awt.SplashScreen, whose getImageURL makes a
  // "jar:" URL of any JAR name it gets, an empty one too (the current folder's URL with the
  // image path behind it), and a plain file URL only without one.
  set_file_jar_name(image.c_str(), nullptr);
  return true;
}

}  // namespace zev
