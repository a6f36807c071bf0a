#include "util/command_quoting.h"

namespace zev {

namespace {

bool NeedsWindowsQuotes(std::u16string_view word) {
  return word.empty() || word.find_first_of(u" \t\n\v\"") != std::u16string_view::npos;
}

bool IsPlainPosixCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         std::u16string_view(u"@%+=:,./_-").find(c) != std::u16string_view::npos;
}

}  // namespace

std::u16string QuoteWindowsArgument(std::u16string_view word) {
  if (!NeedsWindowsQuotes(word)) return std::u16string(word);
  std::u16string quoted = u"\"";
  size_t backslashes = 0;
  for (char16_t c : word) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes mean themselves unless a quotation mark follows them.
    quoted.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, u'\\');
  quoted.push_back(u'"');
  return quoted;
}

std::u16string JoinWindowsCommandLine(const std::vector<std::u16string>& words) {
  std::u16string line;
  for (const std::u16string& word : words) {
    if (!line.empty()) line.push_back(u' ');
    line += QuoteWindowsArgument(word);
  }
  return line;
}

std::u16string QuotePosixWord(std::u16string_view word) {
  bool plain = !word.empty();
  for (char16_t c : word) plain = plain && IsPlainPosixCharacter(c);
  if (plain) return std::u16string(word);
  std::u16string quoted = u"'";
  for (char16_t c : word) {
    if (c == u'\'') {
      quoted += u"'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back(u'\'');
  return quoted;
}

}  // namespace zev
