#ifdef _WIN32
#error "POSIX implementation"
#endif
// The INI profile service for Linux, with the Windows behaviour described in os/profile.h.
// Every call reads the file afresh: the launcher never caches settings.
#include "os/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "os/handles_posix.h"
#include "util/utf.h"

namespace zev::os {

namespace {

enum class Encoding { kUtf8, kUtf8Bom, kUtf16Le };

struct IniText {
  Encoding encoding = Encoding::kUtf8;
  std::vector<std::u16string> lines;
};

std::optional<std::string> ReadWholeFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
    if (n < 0) return std::nullopt;  // a folder or an unreadable file reads as missing
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

std::u16string DecodeUtf16Le(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

// Lines end at LF, CR or CR LF, as for the Windows service.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' && text[i] != u'\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

IniText Parse(const std::string& bytes) {
  IniText ini;
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    ini.encoding = Encoding::kUtf16Le;
    text = DecodeUtf16Le(std::string_view(bytes).substr(2));
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    ini.encoding = Encoding::kUtf8Bom;
    text = Utf8ToUtf16(std::string_view(bytes).substr(3));
  } else {
    text = Utf8ToUtf16(bytes);
  }
  ini.lines = SplitLines(text);
  return ini;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || (c < 0x80 && std::iswspace(c)); }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char16_t Fold(char16_t c) { return static_cast<char16_t>(c < 0x10000 ? std::towlower(c) : c); }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// The name of a section header line ("[name]"), or nothing for any other line.
std::optional<std::u16string_view> SectionName(std::u16string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != u'[') return std::nullopt;
  const size_t close = line.rfind(u']');
  if (close == std::u16string_view::npos || close == 0) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct Entry {
  std::u16string_view key;
  std::optional<std::u16string_view> value;  // none for a line without '='
};

std::optional<Entry> KeyLine(std::u16string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == u';') return std::nullopt;
  const size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return Entry{line, std::nullopt};
  return Entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

std::u16string_view Unquote(std::u16string_view value) {
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') return value.substr(1, value.size() - 2);
  return value;
}

// Index of the first header line of `section`, or nothing.
std::optional<size_t> FindSection(const IniText& ini, std::u16string_view section) {
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    const auto name = SectionName(ini.lines[i]);
    if (name && SameName(*name, Trim(section))) return i;
  }
  return std::nullopt;
}

// Index of the line holding `key` in the section that starts at `header`, or nothing.
std::optional<size_t> FindKey(const IniText& ini, size_t header, std::u16string_view key) {
  for (size_t i = header + 1; i < ini.lines.size() && !SectionName(ini.lines[i]); ++i) {
    const auto entry = KeyLine(ini.lines[i]);
    if (entry && SameName(entry->key, Trim(key))) return i;
  }
  return std::nullopt;
}

uint32_t CopyOut(std::u16string_view text, char16_t* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(text.size(), size - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = u'\0';
  return n;
}

std::optional<IniText> Load(std::u16string_view path) {
  const auto bytes = ReadWholeFile(Utf16ToUtf8(path));
  if (!bytes) return std::nullopt;
  return Parse(*bytes);
}

std::string Encode(const IniText& ini) {
  std::u16string text;
  for (const auto& line : ini.lines) {
    text += line;
    text += u'\n';
  }
  if (ini.encoding != Encoding::kUtf16Le) {
    return (ini.encoding == Encoding::kUtf8Bom ? "\xEF\xBB\xBF" : "") + Utf16ToUtf8(text);
  }
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Where a new key goes: after the last non-blank line of its section.
size_t InsertionPoint(const IniText& ini, size_t header) {
  size_t last = header;
  for (size_t i = header + 1; i < ini.lines.size() && !SectionName(ini.lines[i]); ++i) {
    if (!Trim(ini.lines[i]).empty()) last = i;
  }
  return last + 1;
}

}  // namespace

uint32_t GetProfileString(std::u16string_view section, std::u16string_view key, char16_t* buffer,
                          uint32_t size, std::u16string_view path) {
  const auto ini = Load(path);
  if (!ini) return CopyOut(u"", buffer, size);
  const auto header = FindSection(*ini, section);
  if (!header) return CopyOut(u"", buffer, size);
  const auto line = FindKey(*ini, *header, key);
  if (!line) return CopyOut(u"", buffer, size);
  const auto entry = KeyLine(ini->lines[*line]);
  return CopyOut(Unquote(entry->value.value_or(u"")), buffer, size);
}

uint32_t GetProfileSectionNames(char16_t* buffer, uint32_t size, std::u16string_view path) {
  if (buffer == nullptr || size == 0) return 0;
  if (size == 1) {
    buffer[0] = u'\0';
    return 0;
  }
  std::u16string block;
  if (const auto ini = Load(path)) {
    for (const auto& line : ini->lines) {
      if (const auto name = SectionName(line)) {
        block += *name;
        block += u'\0';
      }
    }
  }
  if (block.size() + 1 <= size) {
    std::copy(block.begin(), block.end(), buffer);
    buffer[block.size()] = u'\0';
    return static_cast<uint32_t>(block.size());
  }
  // Cut short: the list ends with two terminators inside the buffer.
  std::copy_n(block.data(), size - 2, buffer);
  buffer[size - 2] = u'\0';
  buffer[size - 1] = u'\0';
  return size - 2;
}

bool WriteProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                        std::u16string_view path) {
  IniText ini = Load(path).value_or(IniText{});
  const std::u16string line = std::u16string(Trim(key)) + u"=" + std::u16string(value);
  if (const auto header = FindSection(ini, section)) {
    if (const auto existing = FindKey(ini, *header, key)) {
      ini.lines[*existing] = line;
    } else {
      ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(ini, *header)), line);
    }
  } else {
    ini.lines.push_back(u"[" + std::u16string(Trim(section)) + u"]");
    ini.lines.push_back(line);
  }
  return WriteWholeFile(Utf16ToUtf8(path), Encode(ini));
}

}  // namespace zev::os
