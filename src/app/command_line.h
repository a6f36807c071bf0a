// The Java program's arguments from the launcher's command line, and the tokenizer that
// also splits the "Cmd" setting.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// Splits a text into words. Only the space U+0020 separates words; a quotation mark groups
// a word only where it is the word's first character, and there are no escapes. Quoted
// empty words are kept; a lone quotation mark at the very end gives an empty word.
std::vector<std::u16string> Tokenize(std::u16string_view text);

// A whole command line as the platform returns it: white space trimmed at both ends
// (every character iswspace accepts), tokenized, and the first word (the executable's path,
// however it was written) removed.
std::vector<std::u16string> SplitCommandLine(std::u16string_view command_line);

// The Java arguments of this process. Windows: SplitCommandLine(GetCommandLineW()). Linux:
// the process's own arguments after the program name, as the caller passed them (the
// shell has split them already), recorded by the process entry.
std::vector<std::u16string> JavaArgumentsFromCommandLine();

// Linux: the process entry records argc/argv here before anything reads them. Also kept
// for handing the same arguments to a paired launcher.
void RecordProcessArguments(int argc, char** argv);
const std::vector<std::string>& RecordedProcessArguments();

// Whether an argument is exactly "-nosplash" or "/nosplash" (case-sensitive).
bool HasNoSplashArgument(const std::vector<std::u16string>& java_arguments);

}  // namespace zev
