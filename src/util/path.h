// Path rules of both targets, as pure text operations: separators, the paths derived from
// the launcher's executable (its folder, its INI file, the working folder), trailing
// separators, list separators, path components and the Windows long-path form. Nothing
// here touches the file system.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The rules differ between the targets; both sets are available everywhere so each can be
// checked in either build.
enum class PathStyle { kWindows, kPosix };
#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::kWindows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::kPosix;
#endif

constexpr char16_t SeparatorOf(PathStyle style) { return style == PathStyle::kWindows ? u'\\' : u'/'; }

// The separator of path lists handed to the VM and the platform (class path, native
// library path, search path): ';' on Windows, ':' on Linux. Lists written inside INI values
// always use ';'.
constexpr char16_t ListSeparatorOf(PathStyle style) { return style == PathStyle::kWindows ? u';' : u':'; }

// An INI list ("a;b") in the platform's list form ("a:b" on Linux).
std::u16string ToPlatformList(std::u16string_view ini_list, PathStyle style = kNativePathStyle);

// The folder with a separator at its end (nothing added when it has one already).
std::u16string WithTrailingSeparator(std::u16string_view folder, PathStyle style = kNativePathStyle);

// The module path up to and including its last separator (the whole path when it has none).
std::u16string LauncherFolderOf(std::u16string_view module_path, PathStyle style = kNativePathStyle);

// Windows: the module path up to and including its last '.', searched in the whole path,
// followed by "ini"; nothing when the path has no '.'. Linux: the file name's extension
// replaced by "ini", or ".ini" appended when the file name has none.
std::optional<std::u16string> IniPathOf(std::u16string_view module_path, PathStyle style = kNativePathStyle);

// The module path up to, not including, its last separator; nothing when there is none or
// it is the very first character.
std::optional<std::u16string> WorkingFolderOf(std::u16string_view module_path, PathStyle style = kNativePathStyle);

// A path from the INI file that names something beside the launcher (the paired launcher):
// a fully qualified one (Windows: a drive letter, ':' and a separator, or two separators;
// Linux: a leading '/') stays as written; any other is taken from `launcher_folder` (ending
// with a separator), never from the current directory. One that starts with a separator
// is appended to the folder's name (\bin\tool32.exe beside C:\App\tool.exe is
// C:\App\bin\tool32.exe, as class path entries are). The empty path stays empty.
std::u16string ResolveFromLauncherFolder(std::u16string_view path, std::u16string_view launcher_folder,
                                         PathStyle style = kNativePathStyle);

// The text before the last separator (C:\jre\bin\server gives C:\jre\bin); empty when
// there is none.
std::u16string_view ParentPathOf(std::u16string_view path, PathStyle style = kNativePathStyle);

// The file name: what follows the last separator (the whole path when it has none).
std::u16string FileNameOf(std::u16string_view path, PathStyle style = kNativePathStyle);

// \\?\ put in front of a path (Windows long-path form).
std::u16string AddLongPathPrefix(std::u16string_view path);

// Windows: an absolute path of 260 characters or more that does not begin with \\?\ gets the
// prefix (a network path the \\?\UNC\ form); shorter and relative ones stay as they are.
// Used for the directory search, folder creation and folder removal. Linux: paths are
// passed unchanged.
std::u16string ApplyLongPathRule(std::u16string_view path, PathStyle style = kNativePathStyle);

// Whether a path counts as absolute when folders are created for it: Windows, a drive
// (C:...) or a network path (\\...); Linux, a leading '/'.
bool IsAbsoluteForCreation(std::u16string_view path, PathStyle style = kNativePathStyle);

// Windows: a path starting with two backslashes that is not a \\?\ path.
bool IsNetworkPath(std::u16string_view path);

// The root followed by the names between separators. Windows: the root of \\?\C:\a is
// \\?\C:, of \\server\share\f is \\server, of C:\a is C:, of a relative path its first
// folder; a path starting with a single '\' has an empty root, which is left out. Linux: an
// absolute path's root is "/".
std::vector<std::u16string> SplitPathComponents(std::u16string_view path, PathStyle style = kNativePathStyle);

}  // namespace zev
