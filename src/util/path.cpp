#include "util/path.h"

#include <algorithm>

#include "util/split_string.h"
#include "util/strings.h"

namespace zev {

namespace {

constexpr std::u16string_view kLongPathPrefix = u"\\\\?\\";

bool IsSeparator(char16_t c, PathStyle style) { return c == SeparatorOf(style) || c == u'/'; }

bool IsFullyQualified(std::u16string_view path, PathStyle style) {
  if (style == PathStyle::kPosix) return !path.empty() && path[0] == u'/';
  if (path.size() >= 2 && IsSeparator(path[0], style) && IsSeparator(path[1], style)) return true;
  const bool drive = path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
  return drive && path[1] == u':' && IsSeparator(path[2], style);
}

}  // namespace

std::u16string ToPlatformList(std::u16string_view ini_list, PathStyle style) {
  return ReplaceAll(std::u16string(ini_list), u';', ListSeparatorOf(style));
}

std::u16string WithTrailingSeparator(std::u16string_view folder, PathStyle style) {
  std::u16string text(folder);
  if (text.empty() || text.back() != SeparatorOf(style)) text.push_back(SeparatorOf(style));
  return text;
}

std::u16string LauncherFolderOf(std::u16string_view module_path, PathStyle style) {
  const size_t last = module_path.rfind(SeparatorOf(style));
  if (last == std::u16string_view::npos) return std::u16string(module_path);
  return std::u16string(module_path.substr(0, last + 1));
}

std::optional<std::u16string> IniPathOf(std::u16string_view module_path, PathStyle style) {
  if (style == PathStyle::kWindows) {
    const size_t dot = module_path.rfind(u'.');
    if (dot == std::u16string_view::npos) return std::nullopt;
    return std::u16string(module_path.substr(0, dot + 1)) + u"ini";
  }
  const size_t slash = module_path.rfind(u'/');
  const size_t name_start = slash == std::u16string_view::npos ? 0 : slash + 1;
  const size_t dot = module_path.rfind(u'.');
  if (module_path.size() == name_start) return std::nullopt;
  // A leading dot names a hidden file, not an extension.
  if (dot == std::u16string_view::npos || dot <= name_start) return std::u16string(module_path) + u".ini";
  return std::u16string(module_path.substr(0, dot + 1)) + u"ini";
}

std::optional<std::u16string> WorkingFolderOf(std::u16string_view module_path, PathStyle style) {
  const size_t last = module_path.rfind(SeparatorOf(style));
  if (last == std::u16string_view::npos || last == 0) return std::nullopt;
  return std::u16string(module_path.substr(0, last));
}

std::u16string ResolveFromLauncherFolder(std::u16string_view path, std::u16string_view launcher_folder,
                                         PathStyle style) {
  if (path.empty() || IsFullyQualified(path, style)) return std::u16string(path);
  std::u16string_view folder = launcher_folder;
  if (IsSeparator(path[0], style) && !folder.empty() && IsSeparator(folder.back(), style)) folder.remove_suffix(1);
  return std::u16string(folder) + std::u16string(path);
}

std::u16string_view ParentPathOf(std::u16string_view path, PathStyle style) {
  const size_t last = path.rfind(SeparatorOf(style));
  return last == std::u16string_view::npos ? std::u16string_view() : path.substr(0, last);
}

std::u16string FileNameOf(std::u16string_view path, PathStyle style) {
  const size_t last = path.rfind(SeparatorOf(style));
  return std::u16string(last == std::u16string_view::npos ? path : path.substr(last + 1));
}

std::u16string AddLongPathPrefix(std::u16string_view path) {
  return std::u16string(kLongPathPrefix) + std::u16string(path);
}

bool IsNetworkPath(std::u16string_view path) {
  return path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\' && path[2] != u'?';
}

bool IsAbsoluteForCreation(std::u16string_view path, PathStyle style) {
  if (style == PathStyle::kPosix) return !path.empty() && path[0] == u'/';
  return path.size() >= 2 && ((path[0] == u'\\' && path[1] == u'\\') || path[1] == u':');
}

std::u16string ApplyLongPathRule(std::u16string_view path, PathStyle style) {
  if (style == PathStyle::kPosix) return std::u16string(path);
  if (path.size() < 260 || StartsWith(path, kLongPathPrefix)) return std::u16string(path);
  // The long form names a share as \\?\UNC\server\share; \\?\ before \\server would name
  // nothing.
  if (IsNetworkPath(path)) return AddLongPathPrefix(u"UNC") + std::u16string(path.substr(1));
  // The long form takes absolute paths only; a relative one is left to the platform.
  if (!IsAbsoluteForCreation(path, PathStyle::kWindows)) return std::u16string(path);
  return AddLongPathPrefix(path);
}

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

}  // namespace zev
