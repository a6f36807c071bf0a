// The INI profile service. Windows: GetPrivateProfileStringW, GetPrivateProfileSectionNamesW
// and WritePrivateProfileStringW (a path of MAX_PATH or more is handed over in its short
// form). Linux: the project's own implementation, which answers as the Windows service does
// (tests/ini_corpus holds that service's answers):
//   - section and key names matched with ASCII letters folded to one case; the first section
//     of a name and in it the first key of a name win;
//   - blanks around names and values trimmed; one pair of matching quotation marks (double
//     or single) removed from a value; a comment line is a key whose name starts with ';';
//   - files in UTF-8 (with or without byte-order mark) or UTF-16 with byte-order mark;
//   - only regular files of at most 64 MiB are read; anything else reads as an unreadable
//     file (empty results, and no write);
//   - each file is parsed once and kept while it stays unchanged; a file another program
//     changes between two reads is read again (on Windows every read goes to the service);
//   - a write creates the file, the section and the key as needed and keeps every other
//     byte of the file as it was, through a temporary file renamed over it; where no
//     temporary file can be made beside it, an existing file is not written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev::os {

// The value of `key` in `section` of the file at `path`, whole, whatever its length; the
// empty text when the file, the section or the key is missing.
std::u16string ReadProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view path);

// The file's section names in file order, empty names skipped.
std::vector<std::u16string> ReadProfileSectionNames(std::u16string_view path);

// The service's own buffer-and-size answers, as the INI corpus judges them on both targets.
//
// Copies the value of `key` in `section` of the file at `path`, or the empty text when the
// file, the section or the key is missing, into `buffer` of `size` units, always
// terminated. Returns the number of units copied, terminator excluded; a value that does
// not fit is cut short and the result is then size - 1.
uint32_t GetProfileString(std::u16string_view section, std::u16string_view key, char16_t* buffer, uint32_t size,
                          std::u16string_view path);

// Copies the file's section names into `buffer`, each terminated by NUL, the list closed
// by one more NUL. Returns the number of units copied, the final NUL excluded; a list that
// does not fit is cut short and the result is then size - 2.
uint32_t GetProfileSectionNames(char16_t* buffer, uint32_t size, std::u16string_view path);

// Writes `value` as `key` of `section`. True when the file was written.
bool WriteProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                        std::u16string_view path);

// The names of the keys in `section` (matched as reads match it; its first occurrence) in
// file order, comment lines left out; empty when the file or the section is missing. For
// checking a file, not for reading settings.
std::vector<std::u16string> GetProfileKeyNames(std::u16string_view section, std::u16string_view path);

// Why the service reads a file that is there as if it were empty: a folder, something
// other than a regular file (a FIFO, a device), a file over the size limit (Linux), one
// that cannot be opened for reading. kNone for a file it reads, and where nothing is.
enum class ProfileRefusal { kNone, kFolder, kNotRegular, kTooLarge, kUnreadable };
ProfileRefusal ProfileFileRefusal(std::u16string_view path);

// The refusal as the end of a sentence about the file ("is a folder").
std::u16string_view DescribeProfileRefusal(ProfileRefusal refusal);

}  // namespace zev::os
