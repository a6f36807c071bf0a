#include "options/path_list.h"

#include "util/strings.h"

namespace zev {

std::u16string ToPlatformList(std::u16string_view ini_list, PathStyle style) {
  return ReplaceAll(std::u16string(ini_list), u';', ListSeparatorOf(style));
}

}  // namespace zev
