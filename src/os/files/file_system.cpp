// The file-system helpers that both targets build from the same primitives.
#include "os/files/file_system.h"

namespace zev::os {

std::optional<std::string> ReadFileStart(std::u16string_view path, size_t limit) {
  FileContent content = ReadRegularFile(path, limit);
  if (!content.Ok()) return std::nullopt;
  return std::move(content.bytes);
}

}  // namespace zev::os
