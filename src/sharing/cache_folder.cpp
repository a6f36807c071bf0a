#include "sharing/cache_folder.h"

#include "config/per_user_settings.h"
#include "os/files/private_folder.h"
#include "util/path.h"

namespace zev {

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
  return os::PreparePrivateFolder(root, folder);
}

}  // namespace zev
