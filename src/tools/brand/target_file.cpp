#include "tools/brand/target_file.h"

#include "os/files/file_replace.h"
#include "os/files/file_system.h"
#include "util/strings.h"

namespace zev::brand {

Failure SystemFailure(const char16_t* what, const std::u16string& path, uint32_t error) {
  return Failure{std::u16string(what) + path + u": " + SystemReason(error)};
}

Result<Bytes> ReadWholeFile(const std::u16string& path) {
  const os::FileContent content = os::ReadRegularFile(path);
  if (content.not_regular) return Failure{u"cannot read " + path + u": not a regular file"};
  if (!content.Ok()) return SystemFailure(u"cannot read ", path, content.error);
  return Bytes(content.bytes.begin(), content.bytes.end());
}

Status ReplaceWholeFile(const std::u16string& target, ByteView bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const uint32_t error = os::ReplaceFileContent(target, text))
    return SystemFailure(u"cannot replace ", target, error);
  return {};
}

std::u16string SideFileName(std::u16string_view target, std::u16string_view tag, unsigned number) {
  return std::u16string(target) + u"." + std::u16string(tag) + u"-" + ToDecimalUnsigned(number);
}

}  // namespace zev::brand
