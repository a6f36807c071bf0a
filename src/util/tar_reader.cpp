#include "util/tar_reader.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "util/inflater.h"

namespace zev {

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kPiece = 64 * 1024;
// Long names and pax records of runtimes are short; a header announcing more is refused
// rather than held.
constexpr uint64_t kLongestMetadata = 64 * 1024;

// The inflated tar stream, read in exact amounts.
class GzipStream {
 public:
  explicit GzipStream(SequentialBytes& source) : source_(source), inflater_(Inflater::Framing::kGzip) {}

  // Reads exactly `size` bytes; false at a premature end or on bad data (`corrupt_` tells).
  bool ReadExactly(uint8_t* buffer, size_t size);
  bool corrupt() const { return corrupt_; }

 private:
  bool Refill();

  SequentialBytes& source_;
  Inflater inflater_;
  std::vector<uint8_t> input_ = std::vector<uint8_t>(kPiece);
  size_t input_at_ = 0, input_size_ = 0;
  bool source_ended_ = false, member_ended_ = false, corrupt_ = false;
};

bool GzipStream::Refill() {
  if (input_at_ < input_size_ || source_ended_) return input_at_ < input_size_;
  const std::optional<size_t> read = source_.Read(input_.data(), input_.size());
  if (!read) {
    corrupt_ = true;
    return false;
  }
  input_at_ = 0;
  input_size_ = *read;
  source_ended_ = *read == 0;
  return !source_ended_;
}

bool GzipStream::ReadExactly(uint8_t* buffer, size_t size) {
  while (size > 0) {
    if (!Refill()) return false;
    if (member_ended_) {
      // Another gzip member follows the one that ended.
      if (!inflater_.Reset()) return corrupt_ = true, false;
      member_ended_ = false;
    }
    size_t consumed = 0, produced = 0;
    const Inflater::Status status =
        inflater_.Inflate(input_.data() + input_at_, input_size_ - input_at_, consumed, buffer, size, produced);
    if (status == Inflater::Status::kError) return corrupt_ = true, false;
    member_ended_ = status == Inflater::Status::kEnd;
    input_at_ += consumed;
    buffer += produced;
    size -= produced;
  }
  return true;
}

// A numeric header field: octal digits (blanks and NULs around them), or the base-256 form
// GNU tar writes for large values (the first byte's high bit set).
std::optional<uint64_t> NumberField(const uint8_t* field, size_t size) {
  if ((field[0] & 0x80) != 0) {
    if ((field[0] & 0x40) != 0) return std::nullopt;  // negative
    uint64_t value = field[0] & 0x3F;
    for (size_t i = 1; i < size; ++i) {
      if (value >> 56 != 0) return std::nullopt;
      value = value << 8 | field[i];
    }
    return value;
  }
  size_t at = 0;
  while (at < size && field[at] == ' ') ++at;
  uint64_t value = 0;
  bool digits = false;
  for (; at < size && field[at] >= '0' && field[at] <= '7'; ++at, digits = true) {
    if (value >> 60 != 0) return std::nullopt;
    value = value << 3 | static_cast<uint64_t>(field[at] - '0');
  }
  for (; at < size; ++at) {
    if (field[at] != ' ' && field[at] != 0) return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return value;
}

std::string TextField(const uint8_t* field, size_t size) {
  const auto* text = reinterpret_cast<const char*>(field);
  return std::string(text, std::find(text, text + size, '\0'));
}

bool IsZeroBlock(const uint8_t* block) {
  return std::all_of(block, block + kBlock, [](uint8_t b) { return b == 0; });
}

// The header's checksum: the sum of its bytes with the checksum field taken as blanks.
bool ChecksumMatches(const uint8_t* block) {
  const std::optional<uint64_t> stored = NumberField(block + 148, 8);
  uint64_t sum = 0;
  for (size_t i = 0; i < kBlock; ++i) sum += i >= 148 && i < 156 ? ' ' : block[i];
  return stored && *stored == sum;
}

// Names carried by the headers before an entry's own: pax records, GNU long names.
struct PendingNames {
  std::optional<std::string> path, link;
  std::optional<uint64_t> size;
};

// Applies the records of a pax extended header ("<length> <key>=<value>\n" each).
bool ApplyPaxRecords(std::string_view records, PendingNames& pending) {
  while (!records.empty()) {
    const size_t blank = records.find(' ');
    if (blank == std::string_view::npos || blank == 0 || blank > 20) return false;
    uint64_t length = 0;
    for (const char c : records.substr(0, blank)) {
      if (c < '0' || c > '9') return false;
      length = length * 10 + static_cast<uint64_t>(c - '0');
    }
    if (length <= blank + 1 || length > records.size() || records[length - 1] != '\n') return false;
    const std::string_view record = records.substr(blank + 1, length - blank - 2);
    const size_t equals = record.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = record.substr(0, equals), value = record.substr(equals + 1);
    if (key == "path") pending.path = std::string(value);
    if (key == "linkpath") pending.link = std::string(value);
    if (key == "size") {
      uint64_t size = 0;
      if (value.empty() || value.size() > 19) return false;
      for (const char c : value) {
        if (c < '0' || c > '9') return false;
        size = size * 10 + static_cast<uint64_t>(c - '0');
      }
      pending.size = size;
    }
    records.remove_prefix(length);
  }
  return true;
}

class TarReading {
 public:
  TarReading(SequentialBytes& archive, const ArchiveLimits& limits, ArchiveReceiver& receiver)
      : stream_(archive), gate_(limits), receiver_(receiver) {}

  ArchiveVerdict Run();

 private:
  ArchiveVerdict Entry(const uint8_t* header);
  ArchiveVerdict ReadMetadata(uint64_t size, std::string& text);
  ArchiveVerdict Deliver(ArchiveEntry& entry, const std::string& name, uint64_t size);
  ArchiveVerdict CopyData(uint64_t size, bool to_receiver);
  ArchiveVerdict ReadFailure() const {
    return stream_.corrupt() ? ArchiveVerdict::kCorrupt : ArchiveVerdict::kMalformed;
  }

  GzipStream stream_;
  ArchiveEntryGate gate_;
  ArchiveReceiver& receiver_;
  PendingNames pending_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kPiece);
};

// The entry's data and the padding to the next block, handed over or skipped.
ArchiveVerdict TarReading::CopyData(uint64_t size, bool to_receiver) {
  const uint64_t padded = (size + kBlock - 1) / kBlock * kBlock;
  for (uint64_t done = 0; done < padded;) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), padded - done));
    if (!stream_.ReadExactly(buffer_.data(), piece)) return ReadFailure();
    const size_t useful = static_cast<size_t>(std::min<uint64_t>(piece, size - std::min(size, done)));
    done += piece;
    if (!to_receiver || useful == 0) continue;
    if (!gate_.AddBytes(useful)) return ArchiveVerdict::kTooLarge;
    if (!receiver_.Data(reinterpret_cast<const char*>(buffer_.data()), useful)) return ArchiveVerdict::kNotWritten;
  }
  return ArchiveVerdict::kComplete;
}

ArchiveVerdict TarReading::ReadMetadata(uint64_t size, std::string& text) {
  if (size > kLongestMetadata) return ArchiveVerdict::kUnsupported;
  const uint64_t padded = (size + kBlock - 1) / kBlock * kBlock;
  std::vector<uint8_t> bytes(static_cast<size_t>(padded));
  if (!stream_.ReadExactly(bytes.data(), bytes.size())) return ReadFailure();
  text.assign(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(size));
  return ArchiveVerdict::kComplete;
}

ArchiveVerdict TarReading::Deliver(ArchiveEntry& entry, const std::string& name, uint64_t size) {
  const std::optional<std::string> path = CheckArchivePath(name);
  if (!path) return ArchiveVerdict::kUnsafeName;
  entry.path = *path;
  entry.size = entry.kind == ArchiveEntryKind::kFile ? size : 0;
  if (const ArchiveVerdict admitted = gate_.Admit(entry); admitted != ArchiveVerdict::kComplete) return admitted;
  if (!receiver_.BeginEntry(entry)) return ArchiveVerdict::kNotWritten;
  const ArchiveVerdict copied = CopyData(size, entry.kind == ArchiveEntryKind::kFile);
  if (copied != ArchiveVerdict::kComplete) return copied;
  return receiver_.EndEntry() ? ArchiveVerdict::kComplete : ArchiveVerdict::kNotWritten;
}

ArchiveVerdict TarReading::Entry(const uint8_t* header) {
  if (!ChecksumMatches(header)) return ArchiveVerdict::kMalformed;
  const char type = static_cast<char>(header[156]);
  std::optional<uint64_t> size = NumberField(header + 124, 12);
  if (!size) return ArchiveVerdict::kMalformed;
  if (type == 'x' || type == 'L' || type == 'K' || type == 'g') {
    std::string text;
    if (const ArchiveVerdict read = ReadMetadata(*size, text); read != ArchiveVerdict::kComplete) return read;
    if (type == 'x' && !ApplyPaxRecords(text, pending_)) return ArchiveVerdict::kMalformed;
    if (type == 'L') pending_.path = TextField(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (type == 'K') pending_.link = TextField(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return ArchiveVerdict::kComplete;  // 'g': global records name no entry's path
  }
  PendingNames names = std::move(pending_);
  pending_ = {};
  std::string name = TextField(header, 100);
  // POSIX ustar splits long names into a prefix and the name; GNU's "ustar  " has no prefix.
  if (std::string_view(reinterpret_cast<const char*>(header + 257), 6) == std::string_view("ustar\0", 6)) {
    const std::string prefix = TextField(header + 345, 155);
    if (!prefix.empty()) name = prefix + "/" + name;
  }
  if (names.path) name = *names.path;
  if (names.size) size = names.size;
  ArchiveEntry entry;
  entry.executable = (NumberField(header + 100, 8).value_or(0) & 0100) != 0;
  switch (type) {
    case '0':
    case '\0':
    case '7': entry.kind = ArchiveEntryKind::kFile; break;
    case '5': entry.kind = ArchiveEntryKind::kDirectory; break;
    case '2':
      entry.kind = ArchiveEntryKind::kLink;
      entry.link_target = names.link ? *names.link : TextField(header + 157, 100);
      break;
    default: return ArchiveVerdict::kUnsupported;  // hard links, devices, FIFOs, sparse files
  }
  if (entry.kind != ArchiveEntryKind::kFile) entry.executable = false;
  return Deliver(entry, name, *size);
}

ArchiveVerdict TarReading::Run() {
  std::array<uint8_t, kBlock> header;
  for (;;) {
    if (!stream_.ReadExactly(header.data(), header.size())) return ReadFailure();
    // The archive ends with zero blocks; what may follow them is padding.
    if (IsZeroBlock(header.data())) return ArchiveVerdict::kComplete;
    if (const ArchiveVerdict entry = Entry(header.data()); entry != ArchiveVerdict::kComplete) return entry;
  }
}

}  // namespace

ArchiveVerdict ReadTarGzArchive(SequentialBytes& archive, const ArchiveLimits& limits, ArchiveReceiver& receiver) {
  return TarReading(archive, limits, receiver).Run();
}

bool LooksLikeGzip(const uint8_t* start, size_t size) { return size >= 2 && start[0] == 0x1F && start[1] == 0x8B; }

}  // namespace zev
