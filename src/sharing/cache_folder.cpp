#include "sharing/cache_folder.h"

#include "config/per_user_settings.h"
#include "os/file_info.h"
#include "os/error.h"
#include "util/path.h"

namespace zev {

namespace {

bool CreatedOrThere(std::u16string_view folder) {
  const uint32_t error = os::CreatePrivateDirectory(ApplyLongPathRule(folder));
  return error == 0 || error == os::kErrorAlreadyExists;
}

// The root may be a link (a cache kept on another disk).
bool IsSafeRoot(std::u16string_view root) {
  const auto info = os::QueryFileInfo(ApplyLongPathRule(root), true);
  return info && IsSafeCacheRoot(*info);
}

bool IsOwnFolder(std::u16string_view folder) {
  const auto info = os::QueryFileInfo(ApplyLongPathRule(folder), false);
  return info && IsOwnCacheLevel(*info);
}

}  // namespace

// The owner of a folder may rename what lies in it, and so may the owner of a sticky one
// whatever the sticky bit says: another user owning the root could swap the product
// folder for one of theirs while the VM opens the archive. Root, or the user, as that
// owner takes nothing from the user that they do not have already.
bool IsSafeCacheRoot(const os::FileInfo& root) {
  if (root.kind != os::FileKind::kDirectory || (!root.owned_by_user && !root.owned_by_root)) return false;
  return !root.writable_by_others || root.sticky;
}

bool IsOwnCacheLevel(const os::FileInfo& level) {
  return level.kind == os::FileKind::kDirectory && !level.link && level.owned_by_user && !level.writable_by_others;
}

std::u16string CacheFolderIn(std::u16string_view root, std::u16string_view product_name,
                             std::u16string_view product_code) {
  if (root.empty()) return {};
  std::u16string folder(root);
  // An empty Product Name or Code adds no level.
  for (const std::u16string& level : {ProductFolderName(product_name), std::u16string(product_code)}) {
    if (!level.empty()) folder.append(1, SeparatorOf(kNativePathStyle)).append(level);
  }
  return folder;
}

bool PrepareCacheFolder(std::u16string_view root, std::u16string_view folder) {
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

}  // namespace zev
