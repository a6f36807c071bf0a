// The files of the branding command: the inputs read whole, and the new file written beside
// the target that replaces it only once it is complete.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "text/result.h"
#include "tools/brand/bytes.h"

namespace zev::brand {

// The whole file. Fails with "cannot read PATH: reason".
Result<Bytes> ReadWholeFile(const std::u16string& path);

// A file of its own beside a target: created new (never an existing file or link), written
// once, and removed when the object ends unless it has replaced the target.
class SideFile {
 public:
  // Creates "TARGET.<tag>-<number>" in the target's folder. A target that is a symbolic
  // link is taken as the file it points to, so the link stays.
  static Result<SideFile> Create(const std::u16string& target, std::u16string_view tag);

  SideFile(SideFile&& other) noexcept;
  SideFile& operator=(SideFile&& other) = delete;
  ~SideFile();

  const std::u16string& Path() const { return path_; }

  // Writes all bytes, flushes them to the disk and closes the file.
  Status Write(ByteView bytes);

  // Puts this file in the target's place in one step, with the target's permissions
  // (Windows: its attributes and security too). Afterwards nothing is removed.
  Status ReplaceTarget();

  struct Handle;

 private:
  SideFile(std::u16string target, std::u16string path, std::unique_ptr<Handle> handle);

  std::u16string target_;
  std::u16string path_;
  std::unique_ptr<Handle> handle_;
  bool keep_ = false;
};

// The name of a side file: the target with ".<tag>-<number>" added.
std::u16string SideFileName(std::u16string_view target, std::u16string_view tag, unsigned number);

}  // namespace zev::brand
