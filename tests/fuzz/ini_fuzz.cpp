// The Linux INI reader and writer, through the profile service: a file of any bytes is read
// (every result terminated and within its buffer), then one key is written and the file
// read again. Properties: the key reads back as written (blanks around it trimmed, one pair
// of enclosing quotes removed), and every other key read before the write still reads the
// same.
//
// Input: section NUL key NUL value NUL probe key NUL buffer size byte, then the file's bytes.
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include "fuzz_input.h"
#include "os/files/profile.h"
#include "util/strings.h"

namespace zev::fuzz {
namespace {

std::u16string Read(std::u16string_view section, std::u16string_view key, std::u16string_view path) {
  std::u16string buffer(256, u'\0');
  for (;;) {
    const uint32_t got = os::GetProfileString(section, key, buffer.data(), static_cast<uint32_t>(buffer.size()), path);
    if (got + 1 < buffer.size()) return buffer.substr(0, got);
    buffer.resize(buffer.size() * 2);
  }
}

// Every answer fits its buffer, terminated, whatever the buffer's size.
void CheckBounds(std::u16string_view section, std::u16string_view key, uint32_t size, std::u16string_view path) {
  std::u16string buffer(size + 1, u'#');
  const uint32_t got = os::GetProfileString(section, key, buffer.data(), size, path);
  Check(size == 0 ? got == 0 : got < size && buffer[got] == u'\0', "a value within its buffer, terminated");
  Check(buffer[size] == u'#', "nothing written beyond the buffer");
  std::u16string names(size + 1, u'#');
  const uint32_t listed = os::GetProfileSectionNames(names.data(), size, path);
  Check(size == 0 || (listed < size && names[listed] == u'\0'), "section names within their buffer, terminated");
  Check(names[size] == u'#', "no name written beyond the buffer");
}

bool IsBlank(char16_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1A; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What a line-based file can hold as one name or value: no line ends, no NUL, no
// surrogates (a UTF-8 file holds only whole characters, and bytes that are not UTF-8).
bool FitsOneLine(std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u'\0' || c == u'\r' || c == u'\n' || (c >= 0xD800 && c <= 0xDFFF)) return false;
  }
  return true;
}

bool IsPlainSection(std::u16string_view name) { return FitsOneLine(name) && !Trim(name).empty(); }

// A key the reader takes for a key: not a comment, not a section header, no '='.
bool IsPlainKey(std::u16string_view key) {
  const std::u16string_view trimmed = Trim(key);
  return FitsOneLine(key) && !trimmed.empty() && trimmed.front() != u';' && trimmed.front() != u'[' &&
         key.find(u'=') == std::u16string_view::npos;
}

std::u16string Normalized(std::u16string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::u16string(value);
}

std::vector<std::u16string> SectionNames(std::u16string_view path) {
  std::u16string buffer(1 << 16, u'\0');
  const uint32_t got = os::GetProfileSectionNames(buffer.data(), static_cast<uint32_t>(buffer.size()), path);
  std::vector<std::u16string> names;
  std::u16string current;
  for (uint32_t i = 0; i < got; ++i) {
    if (buffer[i] != u'\0') {
      current.push_back(buffer[i]);
    } else if (!current.empty()) {
      names.push_back(std::move(current));
      current.clear();
    }
  }
  return names;
}

struct Probe {
  std::u16string section, key, value;
};

}  // namespace
}  // namespace zev::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::fuzz;
  const Fields input = SplitFields(data, size, 5);
  const std::u16string section = Text(input.fields[0]), key = Text(input.fields[1]), value = Text(input.fields[2]),
                       probe = Text(input.fields[3]);
  const uint32_t buffer_size = input.fields[4].empty() ? 1 : static_cast<unsigned char>(input.fields[4][0]);
  const std::string file = ScratchFolder() + "/fuzz.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(input.rest.data(), static_cast<std::streamsize>(input.rest.size()));
  }
  const std::u16string path = Utf8ToUtf16(file);

  CheckBounds(section, key, buffer_size, path);
  CheckBounds(section, probe, 0, path);
  if (!IsPlainSection(section) || !IsPlainKey(key) || !FitsOneLine(value)) return 0;

  // What the write must leave alone: the probe key beside the written one, and the key in
  // the other sections.
  std::vector<Probe> probes;
  if (!EqualsIgnoringCase(Trim(probe), Trim(key))) probes.push_back({section, probe, Read(section, probe, path)});
  for (const std::u16string& other : SectionNames(path)) {
    if (probes.size() > 8) break;
    if (!EqualsIgnoringCase(Trim(other), Trim(section))) probes.push_back({other, key, Read(other, key, path)});
  }
  if (!os::WriteProfileString(section, key, value, path)) return 0;
  Check(Read(section, key, path) == Normalized(value), "a written key reads back as written");
  for (const Probe& p : probes) Check(Read(p.section, p.key, path) == p.value, "a write changes no other key");
  return 0;
}
