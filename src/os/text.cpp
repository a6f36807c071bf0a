#include "os/text.h"

#include <algorithm>

namespace zev::os {

bool FitsNarrowText(std::u16string_view text) {
  // ASCII is the same in UTF-8 and in every ANSI code page: most paths need no round trip
  // (a class path of thousands of entries asks once for each).
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) return true;
  return FromNarrow(ToNarrow(text)) == text;
}

}  // namespace zev::os
