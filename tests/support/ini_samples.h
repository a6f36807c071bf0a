// INI files that are generated rather than stored: a value of one megabyte and a file of
// binary garbage. Shared by the INI corpus (which stages them beside the stored files) and
// the end-to-end checks of bad input.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zev::test {

// The length of the huge value, in characters (one megabyte of ASCII digits).
inline constexpr size_t kHugeValueLength = 1024 * 1024;

// [Huge] with "before", "value" (kHugeValueLength characters, "0123456789" repeated) and
// "after", then [Next] with k=next. CRLF line ends, ASCII.
std::string HugeValueIni();

// 64 KB of deterministic pseudo-random bytes (NULs, control characters, bytes above 0x7F,
// stray '[' and '='), never starting with a byte-order mark, followed by a section
// [After Garbage] with key=value after garbage. `main_class` adds a "Main Class" key to
// that section, for the end-to-end check that such a file is still read.
std::string BinaryGarbageIni(bool main_class = false);

// UTF-8 text as a UTF-16LE file with its byte-order mark.
std::string Utf16LeWithBom(std::string_view utf8);

struct IniSample {
  std::string name;
  std::string content;
};

// Awkward INI files from which no main class can be read: each must end the launch with
// message 210 (the value of one megabyte, binary garbage, UTF-16LE, lines without '=' or ']').
std::vector<IniSample> IniFilesWithoutMainClass();

// Awkward INI files that still name the main class com.example.Missing: each must get past
// the configuration.
std::vector<IniSample> IniFilesWithMainClass();

}  // namespace zev::test
