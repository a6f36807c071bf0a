#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/text.h"

#include "util/utf.h"

namespace zev::os {

std::string ToNarrow(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string FromNarrow(std::string_view text) { return Utf8ToUtf16(text); }

std::u16string NarrowTextName() { return u"UTF-8"; }

}  // namespace zev::os
