#include "options/class_path.h"

#include "config/settings_readers.h"
#include "os/environment.h"
#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "util/split_string.h"
#include "util/strings.h"

namespace zev {

namespace {

constexpr char16_t kSeparator = ListSeparatorOf(kNativePathStyle);

// The executable's folder without its final separator (C:\App for C:\App\run.exe).
std::u16string FolderWithoutSeparator(std::u16string_view executable_path) {
  const size_t last = executable_path.rfind(SeparatorOf(kNativePathStyle));
  return std::u16string(last == std::u16string_view::npos ? executable_path : executable_path.substr(0, last));
}

}  // namespace

bool IsAbsoluteClassPathEntry(std::u16string_view entry, PathStyle style) {
  if (style == PathStyle::kPosix) return !entry.empty() && entry[0] == u'/';
  return entry.size() >= 2 && (entry[1] == u':' || (entry[0] == u'\\' && entry[1] == u'\\'));
}

std::u16string ClassPathPattern(std::u16string_view entry, std::u16string_view launcher_folder_path, PathStyle style) {
  if (IsAbsoluteClassPathEntry(entry, style)) return std::u16string(entry);
  std::u16string pattern(launcher_folder_path);
  if (style == PathStyle::kPosix && !entry.empty()) pattern.push_back(u'/');
  pattern += entry;
  return pattern;
}

bool ExpandClassPathEntry(std::u16string_view entry, std::u16string_view launcher_folder_path,
                          std::u16string& class_path) {
  const std::u16string pattern = ClassPathPattern(entry, launcher_folder_path);
  const size_t last = pattern.rfind(SeparatorOf(kNativePathStyle));
  const std::u16string folder = last == std::u16string::npos ? std::u16string() : pattern.substr(0, last + 1);
  os::DirectorySearch search;
  if (!search.First(ApplyLongPathRule(pattern))) return false;
  do {
    class_path += folder;
    class_path += search.Name();
    class_path.push_back(kSeparator);
  } while (search.Next());
  return true;
}

std::u16string DescribeClassPathMiss(const ClassPathMiss& miss, PathStyle style) {
  std::u16string text = u"\"" + miss.written + u"\" matches nothing (looked for " + miss.resolved + u")";
  const bool joined_directly = style == PathStyle::kWindows && !miss.written.empty() && miss.written[0] != u'\\' &&
                               !IsAbsoluteClassPathEntry(miss.written, style);
  if (joined_directly) {
    text += u"; an entry relative to the launcher's folder starts with a backslash: \\" + miss.written;
  }
  return text;
}

std::u16string ExpandPathList(std::u16string_view list, std::u16string_view executable_path,
                              std::vector<ClassPathMiss>* misses) {
  const std::u16string launcher_folder_path = FolderWithoutSeparator(executable_path);
  std::u16string expanded;
  for (const std::u16string& written : SplitString(list, u";")) {
    const std::u16string entry = os::ExpandEnvironmentStrings(written);
    bool found = true;
    if (Contains(entry, u'*') || !IsAbsoluteClassPathEntry(entry)) {
      found = ExpandClassPathEntry(entry, launcher_folder_path, expanded);
    } else {
      expanded += entry;
      expanded.push_back(kSeparator);
      // Passed on as written all the same: the VM may be given a jar made later.
      found = os::NameExists(entry);
    }
    if (!found && misses) misses->push_back({written, ClassPathPattern(entry, launcher_folder_path)});
  }
  return expanded;
}

std::u16string AssembleClassPath(const std::u16string& ini_path, std::u16string_view executable_path,
                                 std::vector<ClassPathMiss>* misses, std::u16string_view main_jar) {
  std::u16string class_path = ExpandPathList(ReadClassPathSetting(ini_path), executable_path, misses);
  // The application's jar leads, as java -jar puts it alone on the class path.
  if (!main_jar.empty()) class_path = std::u16string(main_jar) + kSeparator + class_path;
  if (ReadEmbeddedJar(ini_path)) {
    class_path = std::u16string(executable_path) + kSeparator + class_path;
  }
  return class_path;
}

}  // namespace zev
