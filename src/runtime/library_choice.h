// Runtime folders and the JVM library inside one: which folder is a runtime, which library
// the configured JVM type picks, and whether a library is a 32-bit image.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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

// Whether the library is a 32-bit image (Windows: PE machine x86; Linux: ELF class 32).
// False for anything that cannot be read or is not such an image.
bool IsThirtyTwoBitLibrary(std::u16string_view library_path);

}  // namespace zev
