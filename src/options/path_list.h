// Lists of paths handed to the VM and the platform: the class path, the native library
// path and the process search path.
#pragma once
#include <string>
#include <string_view>

#include "app/paths.h"

namespace zev {

// The separator of such lists: ';' on Windows, ':' on Linux. Lists written inside INI values
// always use ';'.
constexpr char16_t ListSeparatorOf(PathStyle style) { return style == PathStyle::kWindows ? u';' : u':'; }

// An INI list ("a;b") in the platform's list form ("a:b" on Linux).
std::u16string ToPlatformList(std::u16string_view ini_list, PathStyle style = kNativePathStyle);

}  // namespace zev
