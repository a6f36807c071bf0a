// A question asked on the terminal the launcher was started from: only when both standard
// input and standard error are terminals (Windows: consoles), so that a start from a
// script, a pipe or a desktop icon never waits for an answer nobody can give.
#pragma once
#include <optional>
#include <string>

namespace zev::os {

// Whether standard input and standard error are both terminals.
bool CanAskOnTerminal();

// One line typed on standard input, without its line end; nothing at the end of the input
// or when it cannot be read.
std::optional<std::u16string> ReadInputLine();

// Whether standard error is a terminal (progress is drawn there only then).
bool StandardErrorIsTerminal();

}  // namespace zev::os
