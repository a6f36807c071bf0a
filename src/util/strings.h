// Small text helpers shared by every subsystem.
#pragma once
#include <string>
#include <string_view>

namespace zev {

// ASCII letters compared without regard to case; every other unit must be equal. The
// settings compared this way ("Yes", the "VM Provider" words) are plain ASCII words.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

bool StartsWith(std::u16string_view text, std::u16string_view prefix);
bool EndsWith(std::u16string_view text, std::u16string_view suffix);
bool Contains(std::u16string_view text, char16_t unit);

// Every `from` unit replaced by `to`.
std::u16string ReplaceAll(std::u16string text, char16_t from, char16_t to);

// Plain ASCII literal to UTF-16, for fixed names built at run time.
std::u16string Ascii(std::string_view text);

// Decimal text of a signed or unsigned number.
std::u16string ToDecimal(long long value);
std::u16string ToDecimalUnsigned(unsigned long long value);

}  // namespace zev
