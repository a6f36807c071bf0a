#include "os/private_folder.h"

#include <string>

#include "os/error.h"
#include "os/file_info.h"
#include "util/path.h"

namespace zev::os {

namespace {

bool CreatedOrThere(std::u16string_view folder) {
  const uint32_t error = CreatePrivateDirectory(ApplyLongPathRule(folder));
  return error == 0 || error == kErrorAlreadyExists;
}

// The root may be a link (a folder kept on another disk) and may be shared when it is
// sticky: nobody can then rename or replace the folders of others in it.
bool IsSafeRoot(std::u16string_view root) {
  const auto info = QueryFileInfo(ApplyLongPathRule(root), true);
  return info && info->kind == FileKind::kDirectory && (!info->writable_by_others || info->sticky);
}

bool IsOwnFolder(std::u16string_view folder) {
  const auto info = QueryFileInfo(ApplyLongPathRule(folder), false);
  return info && info->kind == FileKind::kDirectory && !info->link && info->owned_by_user && !info->writable_by_others;
}

}  // namespace

bool PreparePrivateFolder(std::u16string_view root, std::u16string_view folder) {
  if (root.empty() || folder.substr(0, root.size()) != root) return false;
  if (!CreatedOrThere(root) || !IsSafeRoot(root)) return false;
  for (size_t end = root.size(); end < folder.size();) {
    end = folder.find(SeparatorOf(kNativePathStyle), end + 1);
    if (end == std::u16string_view::npos) end = folder.size();
    const std::u16string_view level = folder.substr(0, end);
    if (!CreatedOrThere(level) || !IsOwnFolder(level)) return false;
  }
  return true;
}

}  // namespace zev::os
