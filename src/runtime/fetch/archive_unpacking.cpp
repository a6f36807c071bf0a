#include "runtime/fetch/archive_unpacking.h"

#include <algorithm>
#include <functional>

#include "os/error.h"
#include "os/files/file_info.h"
#include "os/files/file_stream.h"
#include "os/files/file_system.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/tar_reader.h"
#include "util/utf.h"
#include "util/zip_reader.h"

namespace zev {

namespace {

constexpr uint64_t kUnpackedPerPacked = 10;
constexpr uint32_t kMostEntries = 100000;
constexpr uint64_t kProgressStep = 1 << 20;

// The archive file for both readers. The sequential reads keep a position of their own:
// a read at an offset moves the file's own position on Windows, not on Linux.
class FileBytes : public RandomAccessBytes, public SequentialBytes {
 public:
  explicit FileBytes(os::FileStream& file) : file_(file), size_(file.Size().value_or(0)) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override { return file_.ReadAt(offset, buffer, size); }
  std::optional<size_t> Read(void* buffer, size_t size) override {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(size, size_ - position_));
    if (piece > 0 && !file_.ReadAt(position_, buffer, piece)) return std::nullopt;
    position_ += piece;
    return piece;
  }

 private:
  os::FileStream& file_;
  uint64_t size_;
  uint64_t position_ = 0;
};

// Writes each entry below the folder. Folders that an entry needs and the archive does not
// list are made on the way; an existing name is never replaced, so two entries of one name
// refuse the archive.
class FolderWriter : public ArchiveReceiver {
 public:
  FolderWriter(std::u16string_view folder, const std::function<bool(uint64_t)>& progress)
      : folder_(folder), progress_(progress) {}

  bool BeginEntry(const ArchiveEntry& entry) override;
  bool Data(const char* bytes, size_t size) override;
  bool EndEntry() override;

  bool disk_full() const { return disk_full_; }
  uint32_t entries() const { return entries_; }
  uint64_t bytes() const { return bytes_; }

 private:
  std::u16string PathOf(std::u16string_view relative) const;
  bool MakeFolder(const std::u16string& path);
  bool MakeParents(std::u16string_view relative);
  bool Failed();

  std::u16string folder_;
  const std::function<bool(uint64_t)>& progress_;
  os::FileStream file_;
  bool disk_full_ = false;
  uint32_t entries_ = 0;
  uint64_t bytes_ = 0, reported_ = 0;
};

std::u16string FolderWriter::PathOf(std::u16string_view relative) const {
  std::u16string path = folder_;
  if (!relative.empty())
    path.append(1, SeparatorOf(kNativePathStyle))
        .append(ReplaceAll(std::u16string(relative), u'/', SeparatorOf(kNativePathStyle)));
  return ApplyLongPathRule(path);
}

bool FolderWriter::MakeFolder(const std::u16string& path) {
  const uint32_t error = os::CreateDirectory(path);
  if (error == 0) return true;
  // One that is there already must be a real folder: never one reached through a link.
  const auto info = os::QueryFileInfo(path, false);
  return error == os::kErrorAlreadyExists && info && info->kind == os::FileKind::kDirectory && !info->link;
}

bool FolderWriter::MakeParents(std::u16string_view relative) {
  for (size_t slash = relative.find(u'/'); slash != std::u16string_view::npos; slash = relative.find(u'/', slash + 1)) {
    if (!MakeFolder(PathOf(relative.substr(0, slash)))) return false;
  }
  return true;
}

bool FolderWriter::Failed() {
  disk_full_ = disk_full_ || os::LastError() == os::kErrorDiskFull;
  return false;
}

bool FolderWriter::BeginEntry(const ArchiveEntry& entry) {
  ++entries_;
  const std::u16string relative = Utf8ToUtf16(entry.path);
  if (!MakeParents(relative)) return Failed();
  switch (entry.kind) {
    case ArchiveEntryKind::kDirectory: return MakeFolder(PathOf(relative)) || Failed();
    case ArchiveEntryKind::kLink:
      return os::CreateSymbolicLink(Utf8ToUtf16(entry.link_target), PathOf(relative)) || Failed();
    case ArchiveEntryKind::kFile:
      return file_.CreateNew(PathOf(relative),
                             entry.executable ? os::NewFileMode::kExecutable : os::NewFileMode::kOrdinary) ||
             Failed();
  }
  return false;
}

bool FolderWriter::Data(const char* bytes, size_t size) {
  if (!file_.Write(bytes, size)) return Failed();
  bytes_ += size;
  if (progress_ && bytes_ - reported_ >= kProgressStep) {
    reported_ = bytes_;
    return progress_(bytes_);
  }
  return true;
}

bool FolderWriter::EndEntry() {
  file_.Close();
  return true;
}

}  // namespace

ArchiveLimits UnpackLimitsFor(uint64_t archive_size) {
  return {.max_bytes = archive_size * kUnpackedPerPacked,
          .max_entries = kMostEntries,
          // Windows runtimes have no links, and making one there needs a privilege.
          .links_allowed = kNativePathStyle == PathStyle::kPosix};
}

UnpackResult UnpackArchive(std::u16string_view archive_path, std::u16string_view folder,
                           const std::function<bool(uint64_t)>& progress) {
  os::FileStream archive;
  if (!archive.OpenForReading(ApplyLongPathRule(archive_path))) return {};
  FileBytes bytes(archive);
  uint8_t start[4] = {};
  if (bytes.Size() < sizeof start || !bytes.ReadAt(0, start, sizeof start)) return {};
  FolderWriter writer(folder, progress);
  const ArchiveLimits limits = UnpackLimitsFor(bytes.Size());
  UnpackResult result;
  if (LooksLikeZip(start, sizeof start)) {
    result.verdict = ReadZipArchive(bytes, limits, writer);
  } else if (LooksLikeGzip(start, sizeof start)) {
    result.verdict = ReadTarGzArchive(bytes, limits, writer);
  }
  result.disk_full = writer.disk_full();
  result.entries = writer.entries();
  result.bytes = writer.bytes();
  return result;
}

}  // namespace zev
