#include "options/jvm_option_list.h"

#include "os/text.h"

namespace zev {

void JvmOptionList::Append(std::u16string_view option) { entries_.push_back(os::ToNarrow(option)); }

}  // namespace zev
