// What the archive readers' fuzz targets check of every entry handed over: the limits hold,
// every path is one the name rules let through as it stands, every link target passes the
// link rule, nothing lies below a link handed over before, a file's bytes never pass its
// declared size.
#pragma once
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "util/archive_entries.h"

namespace zev::fuzz {

inline constexpr ArchiveLimits kFuzzLimits{.max_bytes = 1 << 20, .max_entries = 64, .links_allowed = true};

class CheckingReceiver : public ArchiveReceiver {
 public:
  bool BeginEntry(const ArchiveEntry& entry) override {
    Check(++entries_ <= kFuzzLimits.max_entries, "no more entries than the limit");
    // The unpacking folder itself comes as a folder with the empty path ("./" in an archive).
    Check(entry.path.empty() ? entry.kind == ArchiveEntryKind::kDirectory : CheckArchivePath(entry.path) == entry.path,
          "a path handed over is already checked");
    for (const std::string& link : links_) {
      Check(!(entry.path.starts_with(link) && (entry.path.size() == link.size() || entry.path[link.size()] == '/')),
            "nothing lies at or below a link");
    }
    if (entry.kind == ArchiveEntryKind::kLink) {
      Check(CheckLinkTarget(entry.path, entry.link_target), "a link handed over leads inside");
      links_.push_back(entry.path);
    }
    Check(entry.kind == ArchiveEntryKind::kFile || !entry.executable, "only files are executable");
    declared_ = entry.size;
    file_bytes_ = 0;
    return true;
  }
  bool Data(const char*, size_t size) override {
    file_bytes_ += size;
    bytes_ += size;
    Check(file_bytes_ <= declared_, "a file's bytes never pass its declared size");
    Check(bytes_ <= kFuzzLimits.max_bytes, "no more bytes than the limit");
    return true;
  }
  bool EndEntry() override { return true; }

 private:
  uint32_t entries_ = 0;
  uint64_t declared_ = 0, file_bytes_ = 0, bytes_ = 0;
  std::vector<std::string> links_;
};

}  // namespace zev::fuzz
