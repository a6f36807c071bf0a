#include "options/library_path.h"

#include "os/environment.h"
#include "os/files/folders.h"
#include "util/split_string.h"

namespace zev {

namespace {

std::u16string_view CutLastComponent(std::u16string_view path, char16_t separator) {
  const size_t last = path.rfind(separator);
  return last == std::u16string_view::npos ? path : path.substr(0, last);
}

std::u16string_view CutComponents(std::u16string_view path, int count, char16_t separator) {
  for (int i = 0; i < count; ++i) path = CutLastComponent(path, separator);
  return path;
}

// Appends an entry to a list, with a separator first unless the list is empty or ends with
// one already.
void AppendEntry(std::u16string& list, std::u16string_view entry, char16_t separator) {
  if (!list.empty() && list.back() != separator) list.push_back(separator);
  list += entry;
}

// A list setting in the platform's form with its references expanded. The INI's own ';'
// become the platform separator first, so a variable that holds a platform list is kept
// as it is.
std::u16string ExpandedListSetting(std::u16string_view value) {
  return os::ExpandEnvironmentStrings(ToPlatformList(value));
}

}  // namespace

RuntimeFolders RuntimeFoldersOf(std::u16string_view jvm_library_path, PathStyle style) {
  const char16_t separator = SeparatorOf(style);
  RuntimeFolders folders;
  folders.home = std::u16string(CutComponents(jvm_library_path, 3, separator));
  if (style == PathStyle::kPosix) {
    folders.bin = folders.home + u"/bin";
    folders.lib = folders.home + u"/lib";
    return folders;
  }
  folders.bin = std::u16string(CutComponents(jvm_library_path, 2, separator));
  const size_t last = folders.bin.rfind(separator);
  folders.lib = (last == std::u16string::npos ? std::u16string() : folders.bin.substr(0, last + 1)) + u"lib";
  return folders;
}

std::u16string NativeLibraryPath(std::u16string_view library_path, std::u16string_view launcher_folder,
                                 std::u16string_view old_search_path, const RuntimeFolders& runtime, PathStyle style) {
  const char16_t separator = ListSeparatorOf(style);
  std::u16string text(library_path);
  AppendEntry(text, launcher_folder, separator);
  AppendEntry(text, u".", separator);
  if (!old_search_path.empty()) AppendEntry(text, old_search_path, separator);
  AppendEntry(text, runtime.lib, separator);
  return text;
}

std::u16string NewSearchPath(std::u16string_view system_path, std::u16string_view old_search_path,
                             const RuntimeFolders& runtime, PathStyle style) {
  const char16_t separator = ListSeparatorOf(style);
  std::u16string text(system_path);
  if (!old_search_path.empty()) AppendEntry(text, old_search_path, separator);
  AppendEntry(text, runtime.bin, separator);
  return text;
}

std::u16string AppFolderVariableValue(std::u16string_view launcher_folder, PathStyle style) {
  std::u16string folder(launcher_folder);
  const char16_t separator = SeparatorOf(style);
  const bool root = style == PathStyle::kPosix ? folder.size() == 1 : folder.size() == 3 && folder[1] == u':';
  if (!root && !folder.empty() && folder.back() == separator) folder.pop_back();
  return folder;
}

std::vector<MissingFolder> MissingLibraryFolders(std::u16string_view library_path) {
  std::vector<MissingFolder> missing;
  for (const std::u16string& written : SplitString(library_path, u";")) {
    if (written.empty()) continue;
    std::u16string expanded = os::ExpandEnvironmentStrings(written);
    if (!os::NameExists(expanded)) missing.push_back({written, std::move(expanded)});
  }
  return missing;
}

std::u16string_view SearchPathVariable(PathStyle style) { return style == PathStyle::kWindows ? u"Path" : u"PATH"; }

namespace {

// The parts of the native library path in a form the JVM's narrow text holds; failure 232
// when a part the application relies on cannot be given so.
std::optional<Failure> MakeLibraryPathPassable(std::u16string& setting, std::u16string& launcher_folder,
                                               std::u16string& inherited, RuntimeFolders& runtime,
                                               const NarrowTextRules& narrowing) {
  if (std::optional<Failure> failure = MakeListPassable(setting, narrowing)) return failure;
  if (std::optional<Failure> failure = MakePathPassable(launcher_folder, narrowing)) return failure;
  MakeListPassable(inherited, narrowing, true);
  return MakePathPassable(runtime.lib, narrowing);
}

std::optional<Failure> AppendNativeLibraryPath(std::u16string_view library_path, std::u16string launcher_folder,
                                               std::u16string inherited, RuntimeFolders runtime, JvmOptionList& options,
                                               const NarrowTextRules& narrowing) {
  std::u16string setting = ExpandedListSetting(library_path);
  if (std::optional<Failure> failure =
          MakeLibraryPathPassable(setting, launcher_folder, inherited, runtime, narrowing)) {
    return failure;
  }
  options.Append(u"-Djava.library.path=" + NativeLibraryPath(setting, launcher_folder, inherited, runtime));
  return std::nullopt;
}

}  // namespace

std::optional<Failure> PrepareLibraryPathAndEnvironmentFor(std::u16string_view library_path,
                                                           std::u16string_view system_path,
                                                           const std::u16string& jvm_library_path,
                                                           const std::optional<std::u16string>& launcher_folder,
                                                           JvmOptionList& options, const NarrowTextRules& narrowing) {
  const RuntimeFolders runtime = RuntimeFoldersOf(jvm_library_path);
  // Replaces an inherited value: a program started by another launcher's Java program
  // would otherwise see that launcher's folder.
  if (launcher_folder) os::SetEnvironmentVariable(u"ZEV_APP_DIR", AppFolderVariableValue(*launcher_folder));
  os::SetEnvironmentVariable(u"ZEV_JVM_PATH", jvm_library_path);
  os::SetEnvironmentVariable(u"ZEV_JVM_HOME", runtime.home);
  // The search path as it was is inserted as it stands: expanding it again could change
  // folder names that hold '%'.
  const std::u16string old_search_path = os::GetEnvironmentVariable(SearchPathVariable()).value_or(u"");
  std::optional<Failure> failure;
  if (!library_path.empty() && launcher_folder) {
    failure = AppendNativeLibraryPath(library_path, *launcher_folder, old_search_path, runtime, options, narrowing);
  }
  os::SetEnvironmentVariable(SearchPathVariable(),
                             NewSearchPath(ExpandedListSetting(system_path), old_search_path, runtime));
  return failure;
}

std::optional<Failure> PrepareLibraryPathAndEnvironment(const LaunchContext& context, const LauncherSettings& settings,
                                                        const std::u16string& jvm_library_path,
                                                        JvmOptionList& options) {
  const std::optional<std::u16string> launcher_folder = context.launcher_folder;
  return PrepareLibraryPathAndEnvironmentFor(settings.library_path, settings.system_path, jvm_library_path,
                                             launcher_folder, options);
}

}  // namespace zev
