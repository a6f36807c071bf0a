#include "util/file_system.h"

#include "os/error.h"
#include "util/split_string.h"
#include "util/strings.h"

namespace zev {

namespace {

constexpr std::u16string_view kLongPathPrefix = u"\\\\?\\";

bool IsNetworkPath(std::u16string_view path) {
  return path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\' && path[2] != u'?';
}

bool IsAbsoluteForCreation(std::u16string_view path, PathStyle style) {
  if (style == PathStyle::kPosix) return !path.empty() && path[0] == u'/';
  return path.size() >= 2 && ((path[0] == u'\\' && path[1] == u'\\') || path[1] == u':');
}

std::u16string Join(std::u16string_view base, std::u16string_view name, char16_t separator) {
  std::u16string folder(base);
  if (folder.empty() || folder.back() != separator) folder.push_back(separator);
  folder += name;
  return folder;
}

// Step 1 of creating folders: an absolute path whose file is already there needs nothing.
bool AlreadyPresent(std::u16string_view file_path) {
  os::DirectorySearch lookup;
  os::SetLastError(0);
  const bool found = lookup.First(ApplyLongPathRule(file_path));
  return found || os::LastError() == 0;
}

}  // namespace

std::u16string AddLongPathPrefix(std::u16string_view path) { return std::u16string(kLongPathPrefix) + std::u16string(path); }

std::u16string ApplyLongPathRule(std::u16string_view path) {
  if (kNativePathStyle == PathStyle::kPosix) return std::u16string(path);
  if (path.size() < 260 || StartsWith(path, kLongPathPrefix)) return std::u16string(path);
  // The long form names a share as \\?\UNC\server\share; \\?\ before \\server would name
  // nothing.
  if (IsNetworkPath(path)) return AddLongPathPrefix(u"UNC") + std::u16string(path.substr(1));
  // The long form takes absolute paths only; a relative one is left to the platform.
  if (!IsAbsoluteForCreation(path, PathStyle::kWindows)) return std::u16string(path);
  return AddLongPathPrefix(path);
}

bool FileFinder::FindFile(std::u16string_view name) {
  search_.Close();
  found_ = false;
  const std::u16string pattern = ApplyLongPathRule(name);
  if (!search_.First(pattern)) return false;
  if (!os::FullPathName(pattern)) {
    search_.Close();
    os::SetLastError(os::kErrorInvalidName);
    return false;
  }
  found_ = true;
  return true;
}

bool RemoveDirectoryLong(std::u16string_view path) { return os::RemoveDirectory(ApplyLongPathRule(path)); }

std::vector<std::u16string> SplitPathComponents(std::u16string_view path, PathStyle style) {
  const char16_t separator = SeparatorOf(style);
  std::u16string prefix;
  if (style == PathStyle::kWindows && StartsWith(path, kLongPathPrefix)) {
    prefix = kLongPathPrefix;
    path.remove_prefix(kLongPathPrefix.size());
  }
  std::u16string root;
  std::u16string_view rest;
  if (style == PathStyle::kPosix && !path.empty() && path[0] == u'/') {
    root = u"/";
    rest = path.substr(1);
  } else {
    const size_t search_from = (style == PathStyle::kWindows && IsNetworkPath(path)) ? 2 : 0;
    const size_t root_end = std::min(path.find(separator, search_from), path.size());
    root = prefix + std::u16string(path.substr(0, root_end));
    rest = root_end < path.size() ? path.substr(root_end + 1) : std::u16string_view();
  }
  std::vector<std::u16string> components;
  if (!root.empty()) components.push_back(root);
  for (auto& piece : SplitString(rest, std::u16string(1, separator))) components.push_back(std::move(piece));
  return components;
}

uint32_t CreateParentDirectories(std::u16string_view file_path) {
  if (IsAbsoluteForCreation(file_path, kNativePathStyle) && AlreadyPresent(file_path)) return 0;
  const bool network = kNativePathStyle == PathStyle::kWindows && IsNetworkPath(file_path);
  const std::vector<std::u16string> components = SplitPathComponents(file_path);
  if (components.size() < 3) return 0;
  std::u16string base = components.front();
  bool base_created = false;
  uint32_t last_failure = 0;
  for (size_t i = 1; i + 1 < components.size(); ++i) {
    const std::u16string folder = Join(base, components[i], os::kPathSeparator);
    const uint32_t error = os::CreateDirectory(ApplyLongPathRule(folder));
    if (error != 0) last_failure = error;
    if (error != 0 && error != os::kErrorAlreadyExists && !network) {
      if (base_created) RemoveDirectoryLong(base);
      break;
    }
    base_created = error == 0;
    base = folder;
  }
  return last_failure == os::kErrorAlreadyExists ? 0 : last_failure;
}

}  // namespace zev
