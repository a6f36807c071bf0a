// Quoting command-line words for the two targets: the standard Windows rules (what
// CommandLineToArgvW and the C runtime read back) and POSIX shell words.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The word as a Windows command line carries it: as it is when it needs no quoting, else in
// quotation marks with backslashes before a quotation mark (and before the closing one)
// doubled and quotation marks escaped.
std::u16string QuoteWindowsArgument(std::u16string_view word);

// The words quoted and joined with one space.
std::u16string JoinWindowsCommandLine(const std::vector<std::u16string>& words);

// The word as a POSIX shell reads it back: as it is when it holds only characters no shell
// gives a meaning to, else in single quotes ('\'' for a quote inside).
std::u16string QuotePosixWord(std::u16string_view word);

}  // namespace zev
