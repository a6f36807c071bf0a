// The class path: the "Class Path" entries resolved against the launcher's folder and the
// file system, and the launcher's own executable first when "Embedded Jar" is set.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/path.h"

namespace zev {

// Windows: at least two characters, and the second is ':' (C:\lib, C:a.jar) or the first two
// are backslashes (a network path). Linux: it begins with '/'. Everything else is relative
// to the launcher's folder.
bool IsAbsoluteClassPathEntry(std::u16string_view entry, PathStyle style = kNativePathStyle);

// The search pattern of an entry that is searched: a relative entry joined to the
// launcher's folder (Windows: directly, so such entries are written with a leading
// backslash, \lib\*.jar; Linux: with one '/', lib/*.jar; an empty entry names the folder
// itself); an absolute one as it stands.
std::u16string ClassPathPattern(std::u16string_view entry, std::u16string_view launcher_folder_path,
                                PathStyle style = kNativePathStyle);

// Appends every file and folder the entry's pattern matches, each followed by the list
// separator, in the order of the platform's search ('*' and '?' match in the last
// component). Nothing when nothing matches or the folder cannot be read; false then.
// `launcher_folder_path` is the folder of the executable without a final separator.
bool ExpandClassPathEntry(std::u16string_view entry, std::u16string_view launcher_folder_path,
                          std::u16string& class_path);

// A class path entry that names nothing on disk: as written in the INI file, and the path
// (or pattern) it was resolved to.
struct ClassPathMiss {
  std::u16string written;
  std::u16string resolved;
};

// What the user is told of a miss: the entry, where it was looked for, and on Windows, for a
// relative entry without the leading backslash (joined to the folder directly: C:\App and
// lib\a.jar give C:\Applib\a.jar), how to write it.
std::u16string DescribeClassPathMiss(const ClassPathMiss& miss, PathStyle style = kNativePathStyle);

// The entries of an INI path list ("a;b", as "Class Path" and "Module Path" are written)
// resolved: every entry expanded (%NAME%); relative entries and those with '*' are
// searched, absolute ones without '*' are kept as written, whether they exist or not. The
// result lists every entry followed by the list separator, or is empty. Each entry that
// names nothing is added to `misses` when given.
std::u16string ExpandPathList(std::u16string_view list, std::u16string_view executable_path,
                              std::vector<ClassPathMiss>* misses = nullptr);

// Reads "Class Path" and "Embedded Jar" from the INI file at `ini_path` and expands the
// entries (ExpandPathList). `main_jar`, when given, goes in front of them, and the
// launcher's executable in front of everything with "Embedded Jar".
std::u16string AssembleClassPath(const std::u16string& ini_path, std::u16string_view executable_path,
                                 std::vector<ClassPathMiss>* misses = nullptr, std::u16string_view main_jar = {});

}  // namespace zev
