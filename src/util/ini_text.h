// The text rules of INI files as the Windows profile service reads and writes them, as pure
// functions over a file's bytes (tests/ini_corpus holds that service's own answers, and the
// Linux profile service, built on these, is checked against them):
//   - a line is cut at CR, LF or CR LF, then blanks (tab to carriage return, space, ^Z) are
//     trimmed at both ends; blank lines are skipped;
//   - a line starting with '[' that has a ']' after it names a section: the text up to its
//     last ']', trimmed; whatever follows that ']' is ignored;
//   - every other line is a key of the current section: the name before its first '='
//     (trimmed) and the value after it (trimmed), or a key without a value when it has no
//     '='. Comment lines are no exception: "; a=b" is the key "; a", which no caller asks for;
//   - keys before the first section header belong to a section with the empty name, which
//     therefore always comes first;
//   - names are compared with ASCII letters folded to one case; the first section of a name
//     and, in it, the first key of a name win (later duplicates are never read);
//   - one pair of matching quotation marks, double or single, around a value is removed;
//   - files in UTF-8 (with or without byte-order mark) or UTF-16 with byte-order mark.
//
// A parsed file holds the file's bytes and, for each line that is a header or a key, where
// it lies in them (blank lines cost nothing); names and values are taken from the bytes when
// a read asks, so the memory a file costs is a small multiple of its size, whatever its
// lines.
//
// A change touches only the line of the key, or adds lines, and keeps every other byte of
// the file as it was (bytes that are not valid UTF-8 included), its encoding and its line
// ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::ini {

enum class Encoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

// A key line: its text as a range of the file's bytes, line end excluded. What a read needs
// of it (the name, the value) is taken from the bytes when asked: a parsed file costs its
// bytes and a few words per line that holds something, whatever its lines look like.
struct Key {
  uint32_t begin;
  uint32_t end;
};

// A section: its header line (none for the keys before the first header) and where its keys
// begin among the file's keys; they end where the next section's begin.
struct Section {
  static constexpr uint32_t kNoHeader = UINT32_MAX;
  uint32_t begin = kNoHeader;
  uint32_t end = kNoHeader;
  uint32_t first_key = 0;
};

// A parsed file.
struct Text {
  std::string bytes;
  Encoding encoding = Encoding::kUtf8;
  size_t text_end = 0;            // where the last whole unit of text ends
  std::string first_line_end;     // the bytes of the file's first line end; empty when it has none
  bool last_line_open = false;    // the last line has no line end
  std::vector<Section> sections;  // the unnamed leading section first
  std::vector<Key> keys;          // in file order, each section's together
};

// Parses a file's bytes.
Text Parse(std::string bytes);

// What a read of the key answers: its value without one pair of enclosing quotation marks,
// up to a NUL it holds. Nothing when the section or the key is missing, or the key's line
// has no '='.
std::optional<std::u16string> Value(const Text& text, std::u16string_view section, std::u16string_view key);

// The names of the sections with a header, in file order, empty names included.
std::vector<std::u16string> SectionNames(const Text& text);

// The names of the keys in `section` (its first occurrence) in file order, comment lines
// included; empty when the section is missing.
std::vector<std::u16string> KeyNames(const Text& text, std::u16string_view section);

// The file's bytes with `key` of `section` set to `value`: the key's line changed, or the
// key (and its section) added.
std::string WithValue(Text text, std::u16string_view section, std::u16string_view key, std::u16string_view value);

}  // namespace zev::ini
