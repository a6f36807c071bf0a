#include "util/ini_text.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "util/strings.h"
#include "util/utf.h"

namespace zev::ini {

namespace {

bool IsBlank(char16_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1A; }

std::u16string_view TrimLeft(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::u16string_view TrimRight(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string_view Trim(std::u16string_view text) { return TrimRight(TrimLeft(text)); }

// --- the file's text as units: bytes of UTF-8, or 16-bit units -------------------------------

Encoding EncodingOf(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return Encoding::kUtf8Bom;
  if (bytes.starts_with("\xFF\xFE")) return Encoding::kUtf16Le;
  if (bytes.starts_with("\xFE\xFF")) return Encoding::kUtf16Be;
  return Encoding::kUtf8;
}

size_t MarkLength(Encoding encoding) {
  return encoding == Encoding::kUtf8 ? 0 : encoding == Encoding::kUtf8Bom ? 3 : 2;
}

bool IsUtf16(Encoding encoding) { return encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be; }

size_t UnitWidth(Encoding encoding) { return IsUtf16(encoding) ? 2 : 1; }

// The unit at a byte offset. In UTF-8 a byte: line ends, blanks, '=' and brackets are ASCII,
// and no byte of a longer sequence (nor one that is not valid UTF-8) is ever mistaken for one.
char16_t UnitAt(std::string_view bytes, size_t offset, Encoding encoding) {
  const auto first = static_cast<unsigned char>(bytes[offset]);
  if (!IsUtf16(encoding)) return first;
  const auto second = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<char16_t>(encoding == Encoding::kUtf16Be ? (first << 8) | second : first | (second << 8));
}

std::u16string Decode(std::string_view bytes, size_t begin, size_t end, Encoding encoding) {
  if (!IsUtf16(encoding)) return Utf8ToUtf16(bytes.substr(begin, end - begin));
  std::u16string text;
  text.reserve((end - begin) / 2);
  for (size_t offset = begin; offset < end; offset += 2) text.push_back(UnitAt(bytes, offset, encoding));
  return text;
}

std::string Encode(std::u16string_view text, Encoding encoding) {
  if (!IsUtf16(encoding)) return Utf16ToUtf8(text);
  std::string bytes;
  for (char16_t c : text) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes.push_back(encoding == Encoding::kUtf16Be ? high : low);
    bytes.push_back(encoding == Encoding::kUtf16Be ? low : high);
  }
  return bytes;
}

// --- parsing --------------------------------------------------------------------------------

// Units of the file's text, from `begin` to `end` (byte offsets).
struct Range {
  size_t begin;
  size_t end;
  bool Empty() const { return begin == end; }
};

Range Trimmed(const Text& ini, Range range) {
  const size_t width = UnitWidth(ini.encoding);
  while (!range.Empty() && IsBlank(UnitAt(ini.bytes, range.begin, ini.encoding))) range.begin += width;
  while (!range.Empty() && IsBlank(UnitAt(ini.bytes, range.end - width, ini.encoding))) range.end -= width;
  return range;
}

// Where the line that ends at `end` (at its CR, LF or CR LF, or at the end of the text) is
// followed by the next one.
size_t NextLine(const Text& ini, size_t end) {
  const size_t width = UnitWidth(ini.encoding);
  if (end >= ini.text_end) return ini.text_end;
  const bool pair = UnitAt(ini.bytes, end, ini.encoding) == u'\r' && end + width < ini.text_end &&
                    UnitAt(ini.bytes, end + width, ini.encoding) == u'\n';
  return end + (pair ? 2 : 1) * width;
}

// Calls `visit` with each line's text, line end excluded, and notes the file's line ends.
template <typename Visit>
void ForEachLine(Text& ini, Visit visit) {
  const size_t width = UnitWidth(ini.encoding);
  size_t start = MarkLength(ini.encoding);
  for (size_t i = start; i < ini.text_end; i += width) {
    const char16_t c = UnitAt(ini.bytes, i, ini.encoding);
    if (c != u'\n' && c != u'\r') continue;
    const size_t next = NextLine(ini, i);
    if (ini.first_line_end.empty()) ini.first_line_end = ini.bytes.substr(i, next - i);
    visit(Range{start, i});
    i = next - width;
    start = next;
  }
  ini.last_line_open = start < ini.text_end;
  if (ini.last_line_open) visit(Range{start, ini.text_end});
}

// The name of a section header line: the text up to its last ']', trimmed. Nothing for any
// other line.
std::optional<Range> HeaderName(const Text& ini, Range line) {
  const size_t width = UnitWidth(ini.encoding);
  line = Trimmed(ini, line);
  if (line.Empty() || UnitAt(ini.bytes, line.begin, ini.encoding) != u'[') return std::nullopt;
  for (size_t close = line.end - width; close > line.begin; close -= width) {
    if (UnitAt(ini.bytes, close, ini.encoding) == u']') return Trimmed(ini, {line.begin + width, close});
  }
  return std::nullopt;
}

// A key line's name (before its first '=', trimmed) and its value (after it, trimmed);
// no value for a line without '='.
struct KeyParts {
  Range name;
  std::optional<Range> value;
};

KeyParts PartsOf(const Text& ini, const Key& key) {
  const size_t width = UnitWidth(ini.encoding);
  const Range line = Trimmed(ini, {key.begin, key.end});
  size_t equals = line.begin;
  while (equals < line.end && UnitAt(ini.bytes, equals, ini.encoding) != u'=') equals += width;
  KeyParts parts{Trimmed(ini, {line.begin, equals}), std::nullopt};
  if (equals < line.end) parts.value = Trimmed(ini, {equals + width, line.end});
  return parts;
}

std::u16string TextOf(const Text& ini, Range range) { return Decode(ini.bytes, range.begin, range.end, ini.encoding); }

enum class LineKind { kBlank, kHeader, kKey };

LineKind KindOf(const Text& ini, Range line) {
  if (Trimmed(ini, line).Empty()) return LineKind::kBlank;
  return HeaderName(ini, line) ? LineKind::kHeader : LineKind::kKey;
}

uint32_t Offset(size_t offset) { return static_cast<uint32_t>(offset); }

}  // namespace

// The file's lines are walked twice, to count and then to fill: the lists get exactly the
// room they need, and a file of many short lines costs no more than a few times its size.
Text Parse(std::string bytes) {
  Text ini;
  ini.bytes = std::move(bytes);
  ini.encoding = EncodingOf(ini.bytes);
  const size_t mark = MarkLength(ini.encoding);
  // A last odd byte of a UTF-16 file is no unit; it is kept, never read.
  ini.text_end = IsUtf16(ini.encoding) ? mark + (ini.bytes.size() - mark) / 2 * 2 : ini.bytes.size();
  size_t headers = 0, keys = 0;
  ForEachLine(ini, [&](Range line) {
    const LineKind kind = KindOf(ini, line);
    headers += kind == LineKind::kHeader;
    keys += kind == LineKind::kKey;
  });
  ini.sections.reserve(headers + 1);
  ini.keys.reserve(keys);
  ini.sections.push_back({});
  ForEachLine(ini, [&](Range line) {
    switch (KindOf(ini, line)) {
      case LineKind::kBlank: break;
      case LineKind::kHeader:
        ini.sections.push_back({Offset(line.begin), Offset(line.end), Offset(ini.keys.size())});
        break;
      case LineKind::kKey: ini.keys.push_back({Offset(line.begin), Offset(line.end)}); break;
    }
  });
  return ini;
}

namespace {

// --- answering reads ------------------------------------------------------------------------

// Whether the text of `range` is `name`, with ASCII letters folded to one case. A name of
// ASCII bytes (what names mostly are) is compared where it stands; any other is decoded.
bool SpellsName(const Text& ini, Range range, std::u16string_view name) {
  const size_t width = UnitWidth(ini.encoding);
  if (width == 2 && (range.end - range.begin) / 2 != name.size()) return false;
  auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  size_t index = 0;
  for (size_t offset = range.begin; offset < range.end; offset += width, ++index) {
    const char16_t unit = UnitAt(ini.bytes, offset, ini.encoding);
    if (width == 1 && unit >= 0x80) return EqualsIgnoringCase(TextOf(ini, range), name);
    if (index >= name.size() || folded(unit) != folded(name[index])) return false;
  }
  return index == name.size();
}

std::optional<size_t> FindSection(const Text& ini, std::u16string_view name) {
  name = Trim(name);
  for (size_t i = 0; i < ini.sections.size(); ++i) {
    const Section& section = ini.sections[i];
    const Range spelled =
        section.begin == Section::kNoHeader ? Range{0, 0} : *HeaderName(ini, {section.begin, section.end});
    if (SpellsName(ini, spelled, name)) return i;
  }
  return std::nullopt;
}

// The keys of the section at `index`, in file order.
std::pair<const Key*, const Key*> KeysOf(const Text& ini, size_t index) {
  const size_t end = index + 1 < ini.sections.size() ? ini.sections[index + 1].first_key : ini.keys.size();
  return {ini.keys.data() + ini.sections[index].first_key, ini.keys.data() + end};
}

const Key* FindKey(const Text& ini, size_t section, std::u16string_view name) {
  name = Trim(name);
  const auto [first, last] = KeysOf(ini, section);
  for (const Key* key = first; key != last; ++key) {
    if (SpellsName(ini, PartsOf(ini, *key).name, name)) return key;
  }
  return nullptr;
}

std::u16string_view Unquote(std::u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// What a read of the key answers: the value without one pair of enclosing quotation marks,
// up to a NUL it holds (the service's strings end there). Nothing for a line without '='.
std::optional<std::u16string> AnswerOf(const Text& ini, const Key& key) {
  const KeyParts parts = PartsOf(ini, key);
  if (!parts.value) return std::nullopt;
  const std::u16string value = TextOf(ini, *parts.value);
  const std::u16string_view unquoted = Unquote(value);
  return std::u16string(unquoted.substr(0, unquoted.find(u'\0')));
}

// --- changing the file's bytes --------------------------------------------------------------

// The line end new lines get, as the file writes it: its first one, LF in a file that has none.
std::string LineEnd(const Text& ini) {
  return ini.first_line_end.empty() ? Encode(u"\n", ini.encoding) : ini.first_line_end;
}

// One change: the bytes from `begin` to `end` replaced.
struct Edit {
  size_t begin;
  size_t end;
  std::string bytes;
};

// New lines at `offset`: after a last line that lacks its line end, that line end first.
Edit Insertion(const Text& ini, size_t offset, std::initializer_list<std::u16string> lines) {
  const std::string end = LineEnd(ini);
  const bool open_last_line = offset == ini.text_end && ini.last_line_open;
  std::string inserted = open_last_line ? end : std::string();
  for (const std::u16string& line : lines) inserted += Encode(line, ini.encoding) + end;
  return {offset, offset, std::move(inserted)};
}

// Where a new key of a section goes: after its last key line, else after its header.
size_t InsertionOffset(const Text& ini, size_t section) {
  const auto [first, last] = KeysOf(ini, section);
  if (first != last) return NextLine(ini, (last - 1)->end);
  if (ini.sections[section].begin != Section::kNoHeader) return NextLine(ini, ini.sections[section].end);
  return MarkLength(ini.encoding);
}

Edit EditFor(const Text& ini, std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const std::u16string key_line = std::u16string(Trim(key)) + u"=" + std::u16string(value);
  const std::optional<size_t> found = FindSection(ini, section);
  if (!found) {
    std::u16string header(1, u'[');
    header.append(Trim(section)).push_back(u']');
    return Insertion(ini, ini.text_end, {header, key_line});
  }
  const Key* existing = FindKey(ini, *found, key);
  if (existing == nullptr) return Insertion(ini, InsertionOffset(ini, *found), {key_line});
  // The key keeps its name as the file spells it, byte for byte.
  const Range name = PartsOf(ini, *existing).name;
  std::string replaced = ini.bytes.substr(name.begin, name.end - name.begin);
  replaced += Encode(u"=", ini.encoding) + Encode(value, ini.encoding);
  return {existing->begin, existing->end, std::move(replaced)};
}

}  // namespace

std::optional<std::u16string> Value(const Text& text, std::u16string_view section, std::u16string_view key) {
  const std::optional<size_t> found_section = FindSection(text, section);
  const Key* found_key = found_section ? FindKey(text, *found_section, key) : nullptr;
  return found_key ? AnswerOf(text, *found_key) : std::nullopt;
}

std::vector<std::u16string> SectionNames(const Text& text) {
  std::vector<std::u16string> names;
  names.reserve(text.sections.size());
  for (const Section& section : text.sections) {
    if (section.begin != Section::kNoHeader)
      names.push_back(TextOf(text, *HeaderName(text, {section.begin, section.end})));
  }
  return names;
}

std::vector<std::u16string> KeyNames(const Text& text, std::u16string_view section) {
  const std::optional<size_t> found = FindSection(text, section);
  std::vector<std::u16string> names;
  if (!found) return names;
  const auto [first, last] = KeysOf(text, *found);
  for (const Key* key = first; key != last; ++key) names.push_back(TextOf(text, PartsOf(text, *key).name));
  return names;
}

std::string WithValue(Text text, std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const Edit edit = EditFor(text, section, key, value);
  text.bytes.replace(edit.begin, edit.end - edit.begin, edit.bytes);
  return std::move(text.bytes);
}

}  // namespace zev::ini
