#include "runtime/library_choice.h"

namespace zev {

bool IsRuntimeFolder(std::u16string_view) { return false; }

LibraryChoice ChooseJvmLibrary(std::u16string_view, int32_t) { return {}; }

bool IsThirtyTwoBitLibrary(std::u16string_view) { return false; }

}  // namespace zev
