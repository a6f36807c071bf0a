// The files of the branding command: the inputs read whole, and the target replaced whole
// once its new content is complete.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/result.h"
#include "tools/brand/bytes.h"

namespace zev::brand {

// The system's words for an error code (errno, or a Windows error).
std::u16string SystemReason(uint32_t error);
// "WHAT PATH: reason".
Failure SystemFailure(const char16_t* what, const std::u16string& path, uint32_t error);

// The whole file. Fails with "cannot read PATH: reason".
Result<Bytes> ReadWholeFile(const std::u16string& path);

// Gives the target the new content in one step, with its permissions and owner kept
// (os/files/file_replace.h). Fails with "cannot replace PATH: reason".
Status ReplaceWholeFile(const std::u16string& target, ByteView bytes);

#ifdef _WIN32
// A scratch file of its own beside a target, for the Windows resource functions, which
// edit files by name: created new (never an existing file or link), written once, and
// removed when the object ends.
class SideFile {
 public:
  // Creates "TARGET.<tag>-<number>" in the target's folder.
  static Result<SideFile> Create(const std::u16string& target, std::u16string_view tag);

  SideFile(SideFile&& other) noexcept;
  SideFile& operator=(SideFile&& other) = delete;
  ~SideFile();

  const std::u16string& Path() const { return path_; }

  // Writes all bytes, flushes them to the disk and closes the file.
  Status Write(ByteView bytes);

  struct Handle;

 private:
  SideFile(std::u16string path, std::unique_ptr<Handle> handle);

  std::u16string path_;
  std::unique_ptr<Handle> handle_;
};
#endif

// The name of a side file: the target with ".<tag>-<number>" added.
std::u16string SideFileName(std::u16string_view target, std::u16string_view tag, unsigned number);

}  // namespace zev::brand
