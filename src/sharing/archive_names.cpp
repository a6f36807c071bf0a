#include "sharing/archive_names.h"

#include "util/hash.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev {

namespace {

constexpr size_t kKeyLength = 16;
constexpr std::u16string_view kTemporaryEnd = u".tmp";
constexpr std::u16string_view kTrainingRecordEnd = u".tmp.config";
constexpr std::u16string_view kLockEnd = u".lock";
constexpr std::u16string_view kInUseEnd = u".inuse";
// The largest process id a marker's name holds: ten digits at most.
constexpr uint64_t kLargestProcess = 0xFFFFFFFFu;

std::u16string_view ArchiveExtension(ArchiveKind kind) { return kind == ArchiveKind::kStatic ? u".aot" : u".jsa"; }

bool IsHexDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (char16_t c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

bool IsDecimal(std::u16string_view text) {
  if (text.empty()) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// "<process>-<n>" between the key's '.' and the temporary ending.
bool IsAttemptPart(std::u16string_view text) {
  const size_t dash = text.find(u'-');
  return dash != std::u16string_view::npos && IsDecimal(text.substr(0, dash)) && IsDecimal(text.substr(dash + 1));
}

// "<process>" of an in-use marker, in the range of a process id.
std::optional<uint32_t> ProcessPart(std::u16string_view text) {
  if (!IsDecimal(text) || text.size() > 10 || (text.size() > 1 && text.front() == u'0')) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : text) value = value * 10 + static_cast<uint64_t>(c - u'0');
  if (value > kLargestProcess) return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::optional<ArchiveFileRole> RoleOf(std::u16string_view rest) {
  if (rest == ArchiveExtension(ArchiveKind::kDynamic) || rest == ArchiveExtension(ArchiveKind::kStatic)) {
    return ArchiveFileRole::kArchive;
  }
  if (rest == kLockEnd) return ArchiveFileRole::kLock;
  if (rest.empty() || rest.front() != u'.') return std::nullopt;
  for (const auto& [end, role] : {std::pair{kTrainingRecordEnd, ArchiveFileRole::kTrainingRecord},
                                  std::pair{kTemporaryEnd, ArchiveFileRole::kTemporary}}) {
    if (EndsWith(rest, end) && IsAttemptPart(rest.substr(1, rest.size() - 1 - end.size()))) return role;
  }
  return std::nullopt;
}

void AddFile(std::string& text, std::string_view label, const KeyedFile& file) {
  text.append(label).append(Utf16ToUtf8(file.path)).append("\t");
  text.append(std::to_string(file.size)).append("\t").append(std::to_string(file.modified)).append("\n");
}

}  // namespace

std::u16string ArchivePrefix(std::u16string_view executable_path) {
  return FileNameOf(executable_path) + u"-" + Hex64(Fnv1a64(Utf16ToUtf8(executable_path))) + u"-";
}

std::u16string ArchiveKey(const ArchiveKeyInputs& inputs) {
  std::string text = "form " + Utf16ToUtf8(inputs.form) + "\n";
  AddFile(text, "jvm ", inputs.jvm_library);
  for (const KeyedFile& entry : inputs.class_path) AddFile(text, "class path ", entry);
  for (const std::u16string& option : inputs.archiving_options)
    text.append("option ").append(Utf16ToUtf8(option)).append("\n");
  return Hex64(Fnv1a64(text));
}

std::optional<ArchiveFileName> ParseArchiveFileName(std::u16string_view name, std::u16string_view prefix) {
  if (!StartsWith(name, prefix) || name.size() < prefix.size() + kKeyLength) return std::nullopt;
  const std::u16string_view key = name.substr(prefix.size(), kKeyLength);
  if (!IsHexDigits(key)) return std::nullopt;
  const std::u16string_view rest = name.substr(prefix.size() + kKeyLength);
  if (EndsWith(rest, kInUseEnd) && rest.size() > kInUseEnd.size() && rest.front() == u'.') {
    const std::optional<uint32_t> process = ProcessPart(rest.substr(1, rest.size() - 1 - kInUseEnd.size()));
    if (!process) return std::nullopt;
    return ArchiveFileName{.key = std::u16string(key), .role = ArchiveFileRole::kInUseMarker, .process = *process};
  }
  const std::optional<ArchiveFileRole> role = RoleOf(rest);
  if (!role) return std::nullopt;
  return ArchiveFileName{.key = std::u16string(key), .role = *role};
}

std::u16string ArchiveFileNameOf(std::u16string_view prefix, std::u16string_view key, ArchiveKind kind) {
  return std::u16string(prefix) + std::u16string(key) + std::u16string(ArchiveExtension(kind));
}

std::u16string TemporaryFileNameOf(std::u16string_view prefix, std::u16string_view key, uint32_t process,
                                   uint32_t attempt) {
  return std::u16string(prefix) + std::u16string(key) + u"." + ToDecimalUnsigned(process) + u"-" +
         ToDecimalUnsigned(attempt) + std::u16string(kTemporaryEnd);
}

std::u16string LockFileNameOf(std::u16string_view prefix, std::u16string_view key) {
  return std::u16string(prefix) + std::u16string(key) + std::u16string(kLockEnd);
}

std::u16string InUseMarkerNameOf(std::u16string_view prefix, std::u16string_view key, uint32_t process) {
  return std::u16string(prefix) + std::u16string(key) + u"." + ToDecimalUnsigned(process) + std::u16string(kInUseEnd);
}

}  // namespace zev
