#ifdef _WIN32
#error "POSIX implementation"
#endif
// The INI profile service for Linux: the text rules of util/ini_text.h over files read
// from the disk.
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
// A write changes only the line of the key, or adds lines (util/ini_text.h), and the file is
// replaced whole (os/file_replace.h): it is whole at every moment, also when a write fails
// halfway or its writer is killed.
#include "os/files/profile.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/files/file_read_posix.h"
#include "os/files/file_replace.h"
#include "os/handles_posix.h"
#include "util/ini_text.h"
#include "util/utf.h"

namespace zev::os {

namespace {

// Far above any real INI file, far below what would exhaust the memory.
constexpr off_t kMaxFileBytes = off_t{64} << 20;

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
  std::shared_ptr<const ini::Text> ini;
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
  std::shared_ptr<const ini::Text> Find(std::u16string_view path) {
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
std::shared_ptr<const ini::Text> ParsedForReading(std::u16string_view path) {
  if (auto kept = Parsed().Find(path)) return kept;
  KeptFile read{std::u16string(path), Utf16ToUtf8(path), {}, {}, false, nullptr};
  const int64_t read_at = Now();
  std::string bytes;
  struct stat info {};
  if (ReadWithinLimit(read.native_path, bytes, info, read.file, &read.named_by_link) != ReadResult::kRead)
    return nullptr;
  read.ini = std::make_shared<const ini::Text>(ini::Parse(std::move(bytes)));
  read.identity = IdentityOf(info);
  if (!IsSettled(read.identity, read_at)) return read.ini;
  auto ini = read.ini;
  Parsed().Keep(std::move(read));
  return ini;
}

// Copies as much as fits and terminates.
uint32_t CopyOut(std::u16string_view text, char16_t* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const auto n = static_cast<uint32_t>(std::min<size_t>(text.size(), size - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = u'\0';
  return n;
}

}  // namespace

uint32_t GetProfileString(std::u16string_view section, std::u16string_view key, char16_t* buffer, uint32_t size,
                          std::u16string_view path) {
  return CopyOut(ReadProfileString(section, key, path), buffer, size);
}

std::u16string ReadProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view path) {
  const auto ini = ParsedForReading(path);
  std::optional<std::u16string> answer = ini ? ini::Value(*ini, section, key) : std::nullopt;
  return answer ? std::move(*answer) : std::u16string();
}

std::vector<std::u16string> ReadProfileSectionNames(std::u16string_view path) {
  const auto ini = ParsedForReading(path);
  if (!ini) return {};
  // As the service lists them: a NUL ends a name (a UTF-16 file may hold one), and empty
  // names are no names.
  std::vector<std::u16string> names;
  for (const std::u16string& header : ini::SectionNames(*ini)) {
    for (size_t start = 0; start < header.size();) {
      const size_t end = std::min(header.find(u'\0', start), header.size());
      if (end > start) names.push_back(header.substr(start, end - start));
      start = end + 1;
    }
  }
  return names;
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
  for (const std::u16string& name : ini ? ini::SectionNames(*ini) : std::vector<std::u16string>{}) {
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
  const std::string changed = ini::WithValue(ini::Parse(std::move(bytes)), section, key, value);
  const bool written = ReplaceFileContent(path, changed) == 0;
  Parsed().Forget(path);
  return written;
}

std::vector<std::u16string> GetProfileKeyNames(std::u16string_view section, std::u16string_view path) {
  const auto ini = ParsedForReading(path);
  if (!ini) return {};
  std::vector<std::u16string> names = ini::KeyNames(*ini, section);
  std::erase_if(names, [](const std::u16string& name) { return name.empty() || name[0] == u';'; });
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
