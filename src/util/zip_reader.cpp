#include "util/zip_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "util/inflater.h"
#include "util/zip_format.h"

namespace zev {

namespace {

using namespace zip;

constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint8_t kMadeOnUnix = 3;
constexpr uint32_t kModeTypeMask = 0170000, kModeLink = 0120000, kModeDirectory = 0040000;
// A link's target is its data; runtimes' links are short.
constexpr uint64_t kLongestLinkTarget = 4096;
constexpr size_t kPiece = 64 * 1024;

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32At(const uint8_t* p) { return uint32_t{U16At(p)} | uint32_t{U16At(p + 2)} << 16; }
uint64_t U64At(const uint8_t* p) { return uint64_t{U32At(p)} | uint64_t{U32At(p + 4)} << 32; }

// Where the central directory stands and how many entries it has.
struct Directory {
  uint64_t offset = 0, size = 0, entries = 0;
};

// One central directory entry, as far as unpacking needs it.
struct CentralEntry {
  uint16_t flags = 0, method = 0;
  uint8_t made_on = 0;
  uint32_t crc = 0, mode = 0;
  uint64_t packed = 0, unpacked = 0, local_offset = 0;
  std::string name;
};

class ZipReading {
 public:
  ZipReading(RandomAccessBytes& archive, const ArchiveLimits& limits, ArchiveReceiver& receiver)
      : archive_(archive), gate_(limits), limits_(limits), receiver_(receiver) {}

  ArchiveVerdict Run();

 private:
  std::optional<Directory> FindDirectory();
  bool ReadZip64Directory(uint64_t locator_at, Directory& directory);
  ArchiveVerdict ReadCentralEntry(uint64_t& at, uint64_t end, CentralEntry& entry);
  bool ApplyZip64Extra(const std::vector<uint8_t>& extra, CentralEntry& entry);
  ArchiveVerdict Unpack(const CentralEntry& central);
  std::optional<uint64_t> DataOffset(const CentralEntry& central);
  ArchiveVerdict Stream(const CentralEntry& central, uint64_t data_at, bool to_receiver, std::string* keep);

  RandomAccessBytes& archive_;
  ArchiveEntryGate gate_;
  ArchiveLimits limits_;
  ArchiveReceiver& receiver_;
};

std::optional<Directory> ZipReading::FindDirectory() {
  const uint64_t size = archive_.Size();
  if (size < kEndRecordSize) return std::nullopt;
  const size_t tail_size = static_cast<size_t>(std::min<uint64_t>(size, kEndRecordSize + kLongestComment));
  std::vector<uint8_t> tail(tail_size);
  if (!archive_.ReadAt(size - tail_size, tail.data(), tail_size)) return std::nullopt;
  const std::optional<size_t> at = FindEndRecord(tail);
  if (!at) return std::nullopt;
  const uint8_t* record = tail.data() + *at;
  Directory directory{.offset = U32At(record + 16), .size = U32At(record + 12), .entries = U16At(record + 10)};
  const uint64_t record_at = size - tail_size + *at;
  const bool wide = directory.entries == kMarker16 || directory.size == kMarker32 || directory.offset == kMarker32;
  if (wide && (record_at < kLocatorSize || !ReadZip64Directory(record_at - kLocatorSize, directory))) {
    return std::nullopt;
  }
  if (directory.offset > size || directory.size > size - directory.offset) return std::nullopt;
  return directory;
}

bool ZipReading::ReadZip64Directory(uint64_t locator_at, Directory& directory) {
  uint8_t locator[kLocatorSize];
  if (!archive_.ReadAt(locator_at, locator, sizeof locator) || U32At(locator) != kZip64Locator) return false;
  const uint64_t record_at = U64At(locator + 8);
  uint8_t record[kZip64RecordMinimum];
  if (record_at > locator_at || !archive_.ReadAt(record_at, record, sizeof record) ||
      U32At(record) != kZip64EndRecord) {
    return false;
  }
  directory = {.offset = U64At(record + 48), .size = U64At(record + 40), .entries = U64At(record + 32)};
  return true;
}

bool ZipReading::ApplyZip64Extra(const std::vector<uint8_t>& extra, CentralEntry& entry) {
  for (size_t at = 0; at + 4 <= extra.size();) {
    const uint16_t id = U16At(&extra[at]), length = U16At(&extra[at + 2]);
    if (at + 4 + length > extra.size()) return false;
    if (id == kZip64Extra) {
      // Only the fields whose 32-bit form is the marker are present, in this order.
      size_t field = at + 4;
      for (uint64_t* value : {&entry.unpacked, &entry.packed, &entry.local_offset}) {
        if (*value != 0xFFFFFFFF) continue;
        if (field + 8 > at + 4 + length) return false;
        *value = U64At(&extra[field]);
        field += 8;
      }
    }
    at += 4 + length;
  }
  return entry.unpacked != 0xFFFFFFFF && entry.packed != 0xFFFFFFFF && entry.local_offset != 0xFFFFFFFF;
}

ArchiveVerdict ZipReading::ReadCentralEntry(uint64_t& at, uint64_t end, CentralEntry& entry) {
  uint8_t header[kCentralHeaderSize];
  if (end - at < kCentralHeaderSize || !archive_.ReadAt(at, header, sizeof header) || U32At(header) != kCentralHeader) {
    return ArchiveVerdict::kMalformed;
  }
  const size_t name_size = U16At(header + 28), extra_size = U16At(header + 30), comment_size = U16At(header + 32);
  const uint64_t total = kCentralHeaderSize + name_size + extra_size + comment_size;
  if (end - at < total) return ArchiveVerdict::kMalformed;
  entry.made_on = header[5];
  entry.flags = U16At(header + 8);
  entry.method = U16At(header + 10);
  entry.crc = U32At(header + 16);
  entry.packed = U32At(header + 20);
  entry.unpacked = U32At(header + 24);
  entry.mode = U32At(header + 38) >> 16;
  entry.local_offset = U32At(header + 42);
  entry.name.resize(name_size);
  std::vector<uint8_t> extra(extra_size);
  if (!archive_.ReadAt(at + kCentralHeaderSize, entry.name.data(), name_size) ||
      !archive_.ReadAt(at + kCentralHeaderSize + name_size, extra.data(), extra_size) ||
      !ApplyZip64Extra(extra, entry)) {
    return ArchiveVerdict::kMalformed;
  }
  at += total;
  return ArchiveVerdict::kComplete;
}

// Where the entry's data starts: after its local header, whose own name and extra field
// may differ in length from the central directory's.
std::optional<uint64_t> ZipReading::DataOffset(const CentralEntry& central) {
  uint8_t header[kLocalHeaderSize];
  if (!archive_.ReadAt(central.local_offset, header, sizeof header) || U32At(header) != kLocalHeader) {
    return std::nullopt;
  }
  const uint64_t data_at = central.local_offset + kLocalHeaderSize + U16At(header + 26) + U16At(header + 28);
  if (data_at > archive_.Size() || central.packed > archive_.Size() - data_at) return std::nullopt;
  return data_at;
}

// Inflates (or copies) the entry's data, checking its size and CRC-32 as it goes; the bytes
// go to the receiver, or into `keep` (a link's target).
ArchiveVerdict ZipReading::Stream(const CentralEntry& central, uint64_t data_at, bool to_receiver, std::string* keep) {
  std::vector<uint8_t> input(kPiece), output(kPiece);
  Inflater inflater(Inflater::Framing::kRaw);
  uint64_t read = 0, produced_total = 0;
  uint32_t crc = 0;
  size_t pending = 0, offset = 0;
  bool ended = central.method == kMethodStored && central.packed == 0;
  while (!ended) {
    if (pending == 0) {
      if (read == central.packed) return ArchiveVerdict::kCorrupt;  // the data ends before the stream
      pending = static_cast<size_t>(std::min<uint64_t>(kPiece, central.packed - read));
      if (!archive_.ReadAt(data_at + read, input.data(), pending)) return ArchiveVerdict::kMalformed;
      read += pending;
      offset = 0;
    }
    size_t consumed = 0, produced = 0;
    if (central.method == kMethodStored) {
      produced = consumed = pending;
      std::copy_n(input.data() + offset, produced, output.data());
      ended = read == central.packed;
    } else {
      const Inflater::Status status =
          inflater.Inflate(input.data() + offset, pending, consumed, output.data(), output.size(), produced);
      if (status == Inflater::Status::kError) return ArchiveVerdict::kCorrupt;
      ended = status == Inflater::Status::kEnd;
    }
    offset += consumed;
    pending -= consumed;
    produced_total += produced;
    if (produced_total > central.unpacked) return ArchiveVerdict::kCorrupt;
    if (!gate_.AddBytes(produced)) return ArchiveVerdict::kTooLarge;
    crc = Crc32(crc, output.data(), produced);
    if (keep != nullptr) keep->append(reinterpret_cast<const char*>(output.data()), produced);
    if (to_receiver && produced > 0 && !receiver_.Data(reinterpret_cast<const char*>(output.data()), produced)) {
      return ArchiveVerdict::kNotWritten;
    }
  }
  return produced_total == central.unpacked && crc == central.crc ? ArchiveVerdict::kComplete
                                                                  : ArchiveVerdict::kCorrupt;
}

ArchiveVerdict ZipReading::Unpack(const CentralEntry& central) {
  if ((central.flags & kFlagEncrypted) != 0) return ArchiveVerdict::kUnsupported;
  if (central.method != kMethodStored && central.method != kMethodDeflated) return ArchiveVerdict::kUnsupported;
  const std::optional<std::string> path = CheckArchivePath(central.name);
  if (!path) return ArchiveVerdict::kUnsafeName;
  const bool unix_mode = central.made_on == kMadeOnUnix;
  ArchiveEntry entry;
  entry.path = *path;
  entry.size = central.unpacked;
  if (unix_mode && (central.mode & kModeTypeMask) == kModeLink) {
    entry.kind = ArchiveEntryKind::kLink;
  } else if (central.name.back() == '/' || central.name.back() == '\\' ||
             (unix_mode && (central.mode & kModeTypeMask) == kModeDirectory)) {
    entry.kind = ArchiveEntryKind::kDirectory;
  }
  entry.executable = entry.kind == ArchiveEntryKind::kFile && unix_mode && (central.mode & 0100) != 0;
  const std::optional<uint64_t> data_at = DataOffset(central);
  if (!data_at) return ArchiveVerdict::kMalformed;
  if (entry.kind == ArchiveEntryKind::kLink) {
    if (!limits_.links_allowed || central.unpacked > kLongestLinkTarget) return ArchiveVerdict::kUnsafeLink;
    const ArchiveVerdict read = Stream(central, *data_at, false, &entry.link_target);
    if (read != ArchiveVerdict::kComplete) return read;
  }
  if (entry.kind != ArchiveEntryKind::kFile) entry.size = 0;
  if (const ArchiveVerdict admitted = gate_.Admit(entry); admitted != ArchiveVerdict::kComplete) return admitted;
  if (!receiver_.BeginEntry(entry)) return ArchiveVerdict::kNotWritten;
  if (entry.kind == ArchiveEntryKind::kFile) {
    if (const ArchiveVerdict read = Stream(central, *data_at, true, nullptr); read != ArchiveVerdict::kComplete) {
      return read;
    }
  }
  return receiver_.EndEntry() ? ArchiveVerdict::kComplete : ArchiveVerdict::kNotWritten;
}

ArchiveVerdict ZipReading::Run() {
  const std::optional<Directory> directory = FindDirectory();
  if (!directory) return ArchiveVerdict::kMalformed;
  if (directory->entries > limits_.max_entries) return ArchiveVerdict::kTooManyEntries;
  uint64_t at = directory->offset;
  const uint64_t end = directory->offset + directory->size;
  for (uint64_t index = 0; index < directory->entries; ++index) {
    CentralEntry entry;
    if (const ArchiveVerdict read = ReadCentralEntry(at, end, entry); read != ArchiveVerdict::kComplete) return read;
    if (entry.name.empty()) return ArchiveVerdict::kUnsafeName;
    if (const ArchiveVerdict unpacked = Unpack(entry); unpacked != ArchiveVerdict::kComplete) return unpacked;
  }
  return ArchiveVerdict::kComplete;
}

}  // namespace

ArchiveVerdict ReadZipArchive(RandomAccessBytes& archive, const ArchiveLimits& limits, ArchiveReceiver& receiver) {
  return ZipReading(archive, limits, receiver).Run();
}

bool LooksLikeZip(const uint8_t* start, size_t size) {
  return size >= 4 && (U32At(start) == kLocalHeader || U32At(start) == kEndRecord);
}

}  // namespace zev
