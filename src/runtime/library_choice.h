// Runtime folders and the JVM library inside one: which folder is a runtime, which library
// the configured JVM type picks, and whether a library is an image of the other bitness.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/path.h"

namespace zev {

struct LibraryChoice {
  std::u16string path;  // full path of the chosen library; empty when none exists
  bool server = false;  // the server variant was chosen
};

// Whether the folder (ending with a separator) holds the runtime's core library
// (Windows: bin\java.dll; Linux: lib/libjava.so).
bool IsRuntimeFolder(std::u16string_view folder);

// The first existing library of the type's order inside `folder` (ending with a separator);
// an empty path when none exists.
LibraryChoice ChooseJvmLibrary(std::u16string_view folder, int32_t jvm_type);

// Whether this is the 64-bit launcher. The 32-bit build of the same sources is the paired
// launcher for 32-bit runtimes; each hands over what only the other can load.
inline constexpr bool kSixtyFourBitLauncher = sizeof(void*) == 8;

// How traces and notes name the other bitness: 32-bit for the 64-bit launcher, and the
// other way round.
inline constexpr std::u16string_view kOtherBitnessName = kSixtyFourBitLauncher ? u"32-bit" : u"64-bit";

// Whether the library is an image of the other bitness than this launcher's, one that
// only the paired launcher can load: for the 64-bit launcher a 32-bit image (Windows: PE
// machine x86; Linux: ELF class 32), for the 32-bit one a 64-bit image (PE machine x86-64;
// ELF class 64). False for anything that cannot be read or is not such an image.
bool IsOtherBitnessLibrary(std::u16string_view library_path);

// The layout behind the three functions above, for both targets so each can be checked in
// either build: the core library that marks a runtime folder, and the JVM library names
// tried for a type, in order, relative to the runtime folder.
std::u16string RuntimeMarkerName(PathStyle style = kNativePathStyle);
std::vector<std::u16string> JvmLibraryCandidates(int32_t jvm_type, PathStyle style = kNativePathStyle);

}  // namespace zev
