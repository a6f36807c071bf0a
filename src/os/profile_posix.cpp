#ifdef _WIN32
#error "POSIX implementation"
#endif
// The INI profile service for Linux. It reads a file the way the Windows service does (the
// INI corpus in tests/ini_corpus holds that service's own answers, and this implementation
// is checked against them):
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
//   - one pair of matching quotation marks, double or single, around a value is removed.
//
// Only regular files are read: a FIFO would hold the start in open() and a link to a device
// could be endless, so the file is opened without blocking and its type checked before a
// byte is read, and a file larger than kMaxFileBytes reads as unreadable, as a FIFO does.
//
// Each file is parsed once while it stays unchanged, not once per key: the parsed file is
// kept, with the file held open, together with its identity (device, inode, size,
// modification and change times), and it answers every later read for which the file still
// shows that identity and is still linked where it was (see IsUnchanged); a file changed in
// between is read again, so every read still answers from the file as it is.
//
// A write changes only the line of the key, or adds lines, and keeps every other byte of
// the file as it was (bytes that are not valid UTF-8 included), its encoding and its line
// ends. The file is replaced whole (os/file_replace.h): it is whole at every moment, also
// when a write fails halfway or its writer is killed.
//
// A parsed file holds the file's bytes and, for each line that is a header or a key, where
// it lies in them (blank lines cost nothing); names and values are taken from the bytes when
// a read asks, so the memory a file costs is a small multiple of its size, whatever its
// lines.
#include "os/profile.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/file_read_posix.h"
#include "os/file_replace.h"
#include "os/handles_posix.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev::os {

namespace {

// Far above any real INI file, far below what would exhaust the memory.
constexpr off_t kMaxFileBytes = off_t{64} << 20;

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

struct IniFile {
  std::string bytes;
  Encoding encoding = Encoding::kUtf8;
  size_t text_end = 0;           // where the last whole unit of text ends
  std::string first_line_end;    // the bytes of the file's first line end; empty when it has none
  bool last_line_open = false;   // the last line has no line end
  std::vector<Section> sections;  // the unnamed leading section first
  std::vector<Key> keys;          // in file order, each section's together
};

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

Range Trimmed(const IniFile& ini, Range range) {
  const size_t width = UnitWidth(ini.encoding);
  while (!range.Empty() && IsBlank(UnitAt(ini.bytes, range.begin, ini.encoding))) range.begin += width;
  while (!range.Empty() && IsBlank(UnitAt(ini.bytes, range.end - width, ini.encoding))) range.end -= width;
  return range;
}

// Where the line that ends at `end` (at its CR, LF or CR LF, or at the end of the text) is
// followed by the next one.
size_t NextLine(const IniFile& ini, size_t end) {
  const size_t width = UnitWidth(ini.encoding);
  if (end >= ini.text_end) return ini.text_end;
  const bool pair = UnitAt(ini.bytes, end, ini.encoding) == u'\r' && end + width < ini.text_end &&
                    UnitAt(ini.bytes, end + width, ini.encoding) == u'\n';
  return end + (pair ? 2 : 1) * width;
}

// Calls `visit` with each line's text, line end excluded, and notes the file's line ends.
template <typename Visit>
void ForEachLine(IniFile& ini, Visit visit) {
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
std::optional<Range> HeaderName(const IniFile& ini, Range line) {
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

KeyParts PartsOf(const IniFile& ini, const Key& key) {
  const size_t width = UnitWidth(ini.encoding);
  const Range line = Trimmed(ini, {key.begin, key.end});
  size_t equals = line.begin;
  while (equals < line.end && UnitAt(ini.bytes, equals, ini.encoding) != u'=') equals += width;
  KeyParts parts{Trimmed(ini, {line.begin, equals}), std::nullopt};
  if (equals < line.end) parts.value = Trimmed(ini, {equals + width, line.end});
  return parts;
}

std::u16string TextOf(const IniFile& ini, Range range) { return Decode(ini.bytes, range.begin, range.end, ini.encoding); }

enum class LineKind { kBlank, kHeader, kKey };

LineKind KindOf(const IniFile& ini, Range line) {
  if (Trimmed(ini, line).Empty()) return LineKind::kBlank;
  return HeaderName(ini, line) ? LineKind::kHeader : LineKind::kKey;
}

uint32_t Offset(size_t offset) { return static_cast<uint32_t>(offset); }

// The file's lines are walked twice, to count and then to fill: the lists get exactly the
// room they need, and a file of many short lines costs no more than a few times its size.
IniFile Parse(std::string bytes) {
  IniFile ini;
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

// --- reading the file -----------------------------------------------------------------------

enum class ReadResult { kRead, kMissing, kFailed };

// Opens the file for reading when it is a regular file within the limit; `info` describes
// it, `named_by_link` (when given) tells whether the path itself is a link. kMissing where
// nothing is.
ReadResult OpenWithinLimit(const std::string& path, struct stat& info, FileDescriptor& file, bool* named_by_link,
                           ProfileRefusal& refusal) {
  refusal = ProfileRefusal::kNone;
  switch (OpenRegularFile(path, file, info, named_by_link).outcome) {
    case OpenOutcome::kOpened:
      if (info.st_size > kMaxFileBytes) refusal = ProfileRefusal::kTooLarge;
      break;
    case OpenOutcome::kMissing: return ReadResult::kMissing;
    case OpenOutcome::kFolder: refusal = ProfileRefusal::kFolder; break;
    case OpenOutcome::kNotRegular: refusal = ProfileRefusal::kNotRegular; break;
    case OpenOutcome::kFailed: refusal = ProfileRefusal::kUnreadable; break;
  }
  return refusal == ProfileRefusal::kNone ? ReadResult::kRead : ReadResult::kFailed;
}

// Reads a regular file whole; `info` describes what was read, `file` is left open on it and
// `named_by_link` (when given) tells whether the path itself is a link. A path where nothing
// is reads as missing; a folder, a FIFO, a device, a file over the limit (also one that
// grows past it while it is read) or a failed read as failed.
ReadResult ReadWithinLimit(const std::string& path, std::string& bytes, struct stat& info, FileDescriptor& file,
                           bool* named_by_link = nullptr) {
  ProfileRefusal refusal = ProfileRefusal::kNone;
  const ReadResult opened = OpenWithinLimit(path, info, file, named_by_link, refusal);
  if (opened != ReadResult::kRead) return opened;
  constexpr auto kLimit = static_cast<size_t>(kMaxFileBytes);
  if (ReadOpenedFile(file.Get(), static_cast<size_t>(info.st_size), kLimit + 1, bytes) != 0) return ReadResult::kFailed;
  return bytes.size() > kLimit ? ReadResult::kFailed : ReadResult::kRead;
}

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;  // nanoseconds since 1970
  int64_t changed = 0;
  bool operator==(const FileIdentity&) const = default;
};

int64_t Nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

FileIdentity IdentityOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

// Whether a later change of the file is sure to show in its times. File systems stamp
// times from a clock that advances in ticks, in whole seconds on some (FAT, ext3): a change
// made in the same tick as the one before it, at the same size, would look like no change.
// A file last changed well before `read_at` (when its bytes were read) is past that.
bool IsSettled(const FileIdentity& identity, int64_t read_at) {
  const bool whole_seconds = identity.modified % 1'000'000'000 == 0 && identity.changed % 1'000'000'000 == 0;
  const int64_t margin = whole_seconds ? 3'000'000'000 : 100'000'000;
  return std::max(identity.modified, identity.changed) + margin <= read_at;
}

int64_t Now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// A parsed file kept for later reads, with the file it was read from held open.
struct KeptFile {
  std::u16string path;
  std::string native_path;
  FileIdentity identity;
  FileDescriptor file;
  bool named_by_link = false;
  std::shared_ptr<const IniFile> ini;
};

// Whether the kept file is still what the path names, unchanged. The descriptor is asked
// (cheaper than a look up of the path, which every read would pay): a change in place shows
// in size and times, and a file renamed over it, or removed, leaves it without links and with
// a new change time. The path's folders come from the launcher's own resolved location, so
// only a link as the last component could lead elsewhere; such a path is looked up.
bool IsUnchanged(const KeptFile& kept) {
  struct stat info {};
  if (kept.named_by_link) return ::stat(kept.native_path.c_str(), &info) == 0 && IdentityOf(info) == kept.identity;
  return ::fstat(kept.file.Get(), &info) == 0 && info.st_nlink > 0 && IdentityOf(info) == kept.identity;
}

// The files parsed in this process, the most recently used first; a launch reads two.
class ParsedFiles {
 public:
  // The kept file of the path while it is unchanged; a changed one is dropped.
  std::shared_ptr<const IniFile> Find(std::u16string_view path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
      if (kept->path != path) continue;
      if (!IsUnchanged(*kept)) {
        kept_.erase(kept);
        return nullptr;
      }
      if (kept != kept_.begin()) std::rotate(kept_.begin(), kept, kept + 1);
      return kept_.front().ini;
    }
    return nullptr;
  }

  void Keep(KeptFile file) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(kept_, [&](const KeptFile& kept) { return kept.path == file.path; });
    if (kept_.size() == kCapacity) kept_.pop_back();
    kept_.insert(kept_.begin(), std::move(file));
  }

  void Forget(std::u16string_view path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(kept_, [&](const KeptFile& kept) { return kept.path == path; });
  }

 private:
  static constexpr size_t kCapacity = 4;
  std::mutex mutex_;
  std::vector<KeptFile> kept_;
};

ParsedFiles& Parsed() {
  static ParsedFiles files;
  return files;
}

// The file parsed for a read: the kept one while the file is unchanged, else read again.
// Null for a file that is missing or cannot be read, which reads as empty.
std::shared_ptr<const IniFile> ParsedForReading(std::u16string_view path) {
  if (auto kept = Parsed().Find(path)) return kept;
  KeptFile read{std::u16string(path), Utf16ToUtf8(path), {}, {}, false, nullptr};
  const int64_t read_at = Now();
  std::string bytes;
  struct stat info {};
  if (ReadWithinLimit(read.native_path, bytes, info, read.file, &read.named_by_link) != ReadResult::kRead) return nullptr;
  read.ini = std::make_shared<const IniFile>(Parse(std::move(bytes)));
  read.identity = IdentityOf(info);
  if (!IsSettled(read.identity, read_at)) return read.ini;
  auto ini = read.ini;
  Parsed().Keep(std::move(read));
  return ini;
}

// --- answering reads ------------------------------------------------------------------------

// Whether the text of `range` is `name`, with ASCII letters folded to one case. A name of
// ASCII bytes (what names mostly are) is compared where it stands; any other is decoded.
bool SpellsName(const IniFile& ini, Range range, std::u16string_view name) {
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

std::optional<size_t> FindSection(const IniFile& ini, std::u16string_view name) {
  name = Trim(name);
  for (size_t i = 0; i < ini.sections.size(); ++i) {
    const Section& section = ini.sections[i];
    const Range spelled = section.begin == Section::kNoHeader ? Range{0, 0} : *HeaderName(ini, {section.begin, section.end});
    if (SpellsName(ini, spelled, name)) return i;
  }
  return std::nullopt;
}

// The keys of the section at `index`, in file order.
std::pair<const Key*, const Key*> KeysOf(const IniFile& ini, size_t index) {
  const size_t end = index + 1 < ini.sections.size() ? ini.sections[index + 1].first_key : ini.keys.size();
  return {ini.keys.data() + ini.sections[index].first_key, ini.keys.data() + end};
}

const Key* FindKey(const IniFile& ini, size_t section, std::u16string_view name) {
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
std::optional<std::u16string> AnswerOf(const IniFile& ini, const Key& key) {
  const KeyParts parts = PartsOf(ini, key);
  if (!parts.value) return std::nullopt;
  const std::u16string value = TextOf(ini, *parts.value);
  const std::u16string_view unquoted = Unquote(value);
  return std::u16string(unquoted.substr(0, unquoted.find(u'\0')));
}

// Copies as much as fits and terminates.
uint32_t CopyOut(std::u16string_view text, char16_t* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const auto n = static_cast<uint32_t>(std::min<size_t>(text.size(), size - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = u'\0';
  return n;
}

// --- changing the file's bytes --------------------------------------------------------------

// The line end new lines get, as the file writes it: its first one, LF in a file that has none.
std::string LineEnd(const IniFile& ini) {
  return ini.first_line_end.empty() ? Encode(u"\n", ini.encoding) : ini.first_line_end;
}

// One change: the bytes from `begin` to `end` replaced.
struct Edit {
  size_t begin;
  size_t end;
  std::string bytes;
};

// New lines at `offset`: after a last line that lacks its line end, that line end first.
Edit Insertion(const IniFile& ini, size_t offset, std::initializer_list<std::u16string> lines) {
  const std::string end = LineEnd(ini);
  const bool open_last_line = offset == ini.text_end && ini.last_line_open;
  std::string inserted = open_last_line ? end : std::string();
  for (const std::u16string& line : lines) inserted += Encode(line, ini.encoding) + end;
  return {offset, offset, std::move(inserted)};
}

// Where a new key of a section goes: after its last key line, else after its header.
size_t InsertionOffset(const IniFile& ini, size_t section) {
  const auto [first, last] = KeysOf(ini, section);
  if (first != last) return NextLine(ini, (last - 1)->end);
  if (ini.sections[section].begin != Section::kNoHeader) return NextLine(ini, ini.sections[section].end);
  return MarkLength(ini.encoding);
}

Edit EditFor(const IniFile& ini, std::u16string_view section, std::u16string_view key, std::u16string_view value) {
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

uint32_t GetProfileString(std::u16string_view section, std::u16string_view key, char16_t* buffer,
                          uint32_t size, std::u16string_view path) {
  const auto ini = ParsedForReading(path);
  const std::optional<size_t> found_section = ini ? FindSection(*ini, section) : std::nullopt;
  const Key* found_key = found_section ? FindKey(*ini, *found_section, key) : nullptr;
  const std::optional<std::u16string> answer = found_key ? AnswerOf(*ini, *found_key) : std::nullopt;
  return CopyOut(answer ? *answer : u"", buffer, size);
}

uint32_t GetProfileSectionNames(char16_t* buffer, uint32_t size, std::u16string_view path) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = u'\0';
  if (size == 1) return 0;
  const auto ini = ParsedForReading(path);
  // Names are copied while they fit with one unit to spare for the final NUL; a name that
  // does not fit (also one that would fill the buffer exactly) is cut short and ends the
  // list, reported as size - 2.
  uint32_t position = 0;
  for (const Section& section : ini ? ini->sections : std::vector<Section>{}) {
    if (section.begin == Section::kNoHeader) continue;
    const std::u16string name = TextOf(*ini, *HeaderName(*ini, {section.begin, section.end}));
    if (name.empty()) continue;
    const uint32_t room = size - 1 - position;
    const auto length = static_cast<uint32_t>(name.size() + 1);
    if (length >= room) {
      if (room > 0) {
        std::copy_n(name.data(), room - 1, buffer + position);
        position += room - 1;
        buffer[position++] = u'\0';
      }
      buffer[position] = u'\0';
      return size - 2;
    }
    std::copy_n(name.data(), name.size(), buffer + position);
    position += length;
    buffer[position - 1] = u'\0';
  }
  buffer[position] = u'\0';
  return position;
}

bool WriteProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                        std::u16string_view path) {
  const std::string file = Utf16ToUtf8(path);
  std::string bytes;
  struct stat info {};
  FileDescriptor opened;
  const ReadResult read = ReadWithinLimit(file, bytes, info, opened);
  opened.Reset();
  if (read == ReadResult::kFailed) return false;  // never overwrite a file that could not be read
  IniFile ini = Parse(std::move(bytes));
  const Edit edit = EditFor(ini, section, key, value);
  ini.bytes.replace(edit.begin, edit.end - edit.begin, edit.bytes);
  const bool written = ReplaceFileContent(path, ini.bytes) == 0;
  Parsed().Forget(path);
  return written;
}

std::vector<std::u16string> GetProfileKeyNames(std::u16string_view section, std::u16string_view path) {
  const auto ini = ParsedForReading(path);
  if (!ini) return {};
  const std::optional<size_t> found = FindSection(*ini, section);
  std::vector<std::u16string> names;
  if (!found) return names;
  const auto [first, last] = KeysOf(*ini, *found);
  for (const Key* key = first; key != last; ++key) {
    std::u16string name = TextOf(*ini, PartsOf(*ini, *key).name);
    if (!name.empty() && name[0] != u';') names.push_back(std::move(name));
  }
  return names;
}

ProfileRefusal ProfileFileRefusal(std::u16string_view path) {
  struct stat info {};
  FileDescriptor file;
  ProfileRefusal refusal = ProfileRefusal::kNone;
  OpenWithinLimit(Utf16ToUtf8(path), info, file, nullptr, refusal);
  return refusal;
}

}  // namespace zev::os
