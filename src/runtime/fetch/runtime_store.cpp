#include "runtime/fetch/runtime_store.h"

#include "os/files/base_folders.h"
#include "os/files/file_info.h"
#include "os/files/file_stream.h"
#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "os/files/private_folder.h"
#include "os/process_wait.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev {

namespace {

constexpr std::u16string_view kStoreName = u"zevlaunch-runtimes";
constexpr std::u16string_view kTemporaryKinds[] = {u".download", u".unpack", u".retired"};
constexpr size_t kMarkerLimit = 4096;

std::u16string TemporaryName(std::u16string_view sha256_hex, std::u16string_view kind) {
  return std::u16string(sha256_hex) + u"." + ToDecimalUnsigned(os::CurrentProcessId()) + std::u16string(kind);
}

bool IsLowerHex(std::u16string_view text) {
  for (const char16_t c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

bool IsDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// A folder of the user's own that nobody else may write to, not a link.
bool IsOwnFolder(std::u16string_view path) {
  const auto info = os::QueryFileInfo(ApplyLongPathRule(path), false);
  return info && info->kind == os::FileKind::kDirectory && !info->link && info->owned_by_user &&
         !info->writable_by_others;
}

// The first line of the marker: the runtime root below the folder.
std::optional<std::u16string> MarkerRoot(std::u16string_view folder) {
  const std::u16string marker =
      std::u16string(folder) + SeparatorOf(kNativePathStyle) + std::u16string(kCompleteMarker);
  const auto info = os::QueryFileInfo(ApplyLongPathRule(marker), false);
  if (!info || info->kind != os::FileKind::kRegular || info->link) return std::nullopt;
  const std::optional<std::string> text = os::ReadFileStart(ApplyLongPathRule(marker), kMarkerLimit);
  if (!text) return std::nullopt;
  std::u16string root = Utf8ToUtf16(std::string_view(*text).substr(0, text->find('\n')));
  // Only a name below the folder, as the fetch wrote it: never one that climbs out.
  if (Contains(root, u'/') || Contains(root, u'\\') || root == u".." || root == u".") return std::nullopt;
  return root;
}

}  // namespace

std::u16string RuntimeStoreBase() { return os::UserDataBase(); }

std::u16string RuntimeStoreRootIn(std::u16string_view base) {
  if (base.empty()) return {};
  std::u16string root(base);
  if (root.back() != SeparatorOf(kNativePathStyle)) root.push_back(SeparatorOf(kNativePathStyle));
  return root + std::u16string(kStoreName);
}

std::u16string RuntimeStore::PathOf(std::u16string_view name) const {
  return root + SeparatorOf(kNativePathStyle) + std::u16string(name);
}

std::u16string RuntimeStore::DownloadFile(std::u16string_view sha256_hex) const {
  return PathOf(TemporaryName(sha256_hex, kTemporaryKinds[0]));
}
std::u16string RuntimeStore::UnpackFolder(std::u16string_view sha256_hex) const {
  return PathOf(TemporaryName(sha256_hex, kTemporaryKinds[1]));
}
std::u16string RuntimeStore::RetiredFolder(std::u16string_view sha256_hex) const {
  return PathOf(TemporaryName(sha256_hex, kTemporaryKinds[2]));
}

bool IsStoreTemporary(std::u16string_view name) {
  if (name.size() < 66 || !IsLowerHex(name.substr(0, 64)) || name[64] != u'.') return false;
  const std::u16string_view rest = name.substr(65);
  for (const std::u16string_view kind : kTemporaryKinds) {
    if (EndsWith(rest, kind) && IsDigits(rest.substr(0, rest.size() - kind.size()))) return true;
  }
  return false;
}

bool PrepareRuntimeStore(const RuntimeStore& store) {
  const size_t base_end = store.root.rfind(SeparatorOf(kNativePathStyle));
  if (store.root.empty() || base_end == std::u16string::npos) return false;
  // The base folder's own parents may be missing too (~/.local on a fresh account).
  os::CreateParentDirectories(store.root);
  return os::PreparePrivateFolder(store.root.substr(0, base_end), store.root);
}

std::optional<std::u16string> CompleteRuntimeRoot(const RuntimeStore& store, std::u16string_view sha256_hex) {
  if (!IsOwnFolder(store.root)) return std::nullopt;
  const std::u16string folder = store.RuntimeFolder(sha256_hex);
  if (!IsOwnFolder(folder)) return std::nullopt;
  const std::optional<std::u16string> below = MarkerRoot(folder);
  if (!below) return std::nullopt;
  std::u16string root = WithTrailingSeparator(folder);
  if (!below->empty()) {
    if (!IsOwnFolder(root + *below)) return std::nullopt;
    root = WithTrailingSeparator(root + *below);
  }
  return root;
}

std::string MarkerText(std::u16string_view root_below, std::u16string_view url) {
  return Utf16ToUtf8(root_below) + "\n" + Utf16ToUtf8(url) + "\n";
}

std::vector<std::u16string> RemoveStoreTemporaries(const RuntimeStore& store) {
  std::vector<std::u16string> stale;
  os::DirectorySearch search;
  if (search.First(ApplyLongPathRule(store.PathOf(u"*")))) {
    do {
      if (IsStoreTemporary(search.Name())) stale.push_back(search.Name());
    } while (search.Next());
  }
  search.Close();
  std::vector<std::u16string> removed;
  for (const std::u16string& name : stale) {
    if (RemoveFolderTree(store.PathOf(name))) removed.push_back(name);
  }
  return removed;
}

bool RemoveFolderTree(std::u16string_view folder) {
  const std::u16string path = ApplyLongPathRule(folder);
  const auto info = os::QueryFileInfo(path, false);
  if (!info) return true;
  if (info->kind != os::FileKind::kDirectory || info->link) {
    return os::RemoveFile(path) || (info->link && os::RemoveDirectory(path));
  }
  std::vector<std::u16string> names;
  os::DirectorySearch search;
  const std::u16string prefix = std::u16string(folder) + SeparatorOf(kNativePathStyle);
  if (search.First(ApplyLongPathRule(prefix + u"*"))) {
    do {
      const std::u16string name = search.Name();
      if (name != u"." && name != u"..") names.push_back(name);
    } while (search.Next());
  }
  search.Close();
  bool all = true;
  for (const std::u16string& name : names) all = RemoveFolderTree(prefix + name) && all;
  return os::RemoveDirectory(path) && all;
}

}  // namespace zev
