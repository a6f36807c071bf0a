#include "options/jvm_options.h"

namespace zev {

bool AssembleJvmOptions(JavaLaunch&, std::vector<std::u16string>&) { return false; }

}  // namespace zev
