#include "os/files/private_folder.h"

#include <string>

#include "os/error.h"
#include "os/files/file_info.h"
#include "util/path.h"

namespace zev::os {

namespace {

bool CreatedOrThere(std::u16string_view folder) {
  const uint32_t error = CreatePrivateDirectory(ApplyLongPathRule(folder));
  return error == 0 || error == kErrorAlreadyExists;
}

bool IsSafeRoot(std::u16string_view root) {
  const auto info = QueryFileInfo(ApplyLongPathRule(root), true);
  return info && IsSafePrivateRoot(*info);
}

bool IsOwnFolder(std::u16string_view folder) {
  const auto info = QueryFileInfo(ApplyLongPathRule(folder), false);
  return info && IsOwnPrivateLevel(*info);
}

}  // namespace

bool IsSafePrivateRoot(const FileInfo& root) {
  if (root.kind != FileKind::kDirectory || (!root.owned_by_user && !root.owned_by_root)) return false;
  return !root.writable_by_others || root.sticky;
}

bool IsOwnPrivateLevel(const FileInfo& level) {
  return level.kind == FileKind::kDirectory && !level.link && level.owned_by_user && !level.writable_by_others;
}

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
