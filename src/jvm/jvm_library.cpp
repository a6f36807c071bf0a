#include "jvm/jvm_library.h"

namespace zev {

bool LoadJvmLibrary(const std::u16string&, JvmEntryPoints&) { return false; }

}  // namespace zev
