#include "util/archive_entries.h"

#include <algorithm>
#include <array>

#include "util/utf.h"

namespace zev {

namespace {

constexpr size_t kLongestComponent = 255;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices in every folder, whatever follows a dot.
bool IsReservedName(std::string_view component) {
  std::string base;
  for (const char c : component.substr(0, component.find('.'))) base.push_back(AsciiUpper(c));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view device : kDevices) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

bool IsForbiddenCharacter(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' || c == ':';
}

// One component of a name (no separators), neither "." nor empty.
bool IsSafeComponent(std::string_view component) {
  if (component == ".." || component.size() > kLongestComponent) return false;
  if (component.back() == '.' || component.back() == ' ') return false;
  for (const char c : component) {
    if (IsForbiddenCharacter(static_cast<unsigned char>(c))) return false;
  }
  return !IsReservedName(component);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The components of a name, "." and empty ones dropped.
std::vector<std::string_view> ComponentsOf(std::string_view name) {
  std::vector<std::string_view> components;
  size_t start = 0;
  for (size_t at = 0; at <= name.size(); ++at) {
    if (at < name.size() && !IsSeparator(name[at])) continue;
    const std::string_view component = name.substr(start, at - start);
    if (!component.empty() && component != ".") components.push_back(component);
    start = at + 1;
  }
  return components;
}

bool IsValidUtf8(std::string_view text) { return !HoldsUndecodableBytes(Utf8ToUtf16(text)); }

// Whether `path` is `prefix` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view prefix) {
  return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

}  // namespace

std::u16string_view ArchiveVerdictName(ArchiveVerdict verdict) {
  switch (verdict) {
    case ArchiveVerdict::kComplete: return u"complete";
    case ArchiveVerdict::kMalformed: return u"malformed";
    case ArchiveVerdict::kUnsupported: return u"unsupported entry";
    case ArchiveVerdict::kUnsafeName: return u"unsafe entry name";
    case ArchiveVerdict::kUnsafeLink: return u"unsafe link";
    case ArchiveVerdict::kTooManyEntries: return u"too many entries";
    case ArchiveVerdict::kTooLarge: return u"too large unpacked";
    case ArchiveVerdict::kCorrupt: return u"corrupt data";
    case ArchiveVerdict::kNotWritten: return u"not written";
  }
  return u"?";
}

std::optional<std::string> CheckArchivePath(std::string_view name) {
  if (name.empty() || IsSeparator(name.front()) || !IsValidUtf8(name)) return std::nullopt;
  std::string path;
  for (const std::string_view component : ComponentsOf(name)) {
    if (!IsSafeComponent(component)) return std::nullopt;
    if (!path.empty()) path.push_back('/');
    path.append(component);
  }
  return path;
}

bool CheckLinkTarget(std::string_view link_path, std::string_view target) {
  if (target.empty() || IsSeparator(target.front()) || !IsValidUtf8(target)) return false;
  // The folder the link stands in: its depth bounds the leading ".." steps.
  size_t depth = 0;
  for (const char c : link_path) depth += c == '/';
  bool climbing = true;
  size_t climbs = 0, names = 0;
  for (const std::string_view component : ComponentsOf(target)) {
    if (component == ".." && climbing) {
      if (++climbs > depth) return false;
      continue;
    }
    climbing = false;
    if (!IsSafeComponent(component)) return false;
    ++names;
  }
  // "." alone would name the link's own folder: a loop that serves no runtime.
  return names > 0 || climbs > 0;
}

ArchiveVerdict ArchiveEntryGate::Admit(const ArchiveEntry& entry) {
  if (++entries_ > limits_.max_entries) return ArchiveVerdict::kTooManyEntries;
  for (const std::string& link : links_) {
    if (IsAtOrBelow(entry.path, link)) return ArchiveVerdict::kUnsafeLink;
  }
  if (entry.kind == ArchiveEntryKind::kLink) {
    if (!limits_.links_allowed || entry.path.empty() || !CheckLinkTarget(entry.path, entry.link_target)) {
      return ArchiveVerdict::kUnsafeLink;
    }
    links_.push_back(entry.path);
  }
  if (entry.kind == ArchiveEntryKind::kFile) {
    if (entry.path.empty()) return ArchiveVerdict::kUnsafeName;
    if (entry.size > limits_.max_bytes - std::min(declared_, limits_.max_bytes)) return ArchiveVerdict::kTooLarge;
    declared_ += entry.size;
  }
  return ArchiveVerdict::kComplete;
}

bool ArchiveEntryGate::AddBytes(uint64_t bytes) {
  unpacked_ += bytes;
  return unpacked_ <= limits_.max_bytes;
}

}  // namespace zev
