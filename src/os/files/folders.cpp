#include "os/files/folders.h"

#include "os/error.h"

namespace zev::os {

namespace {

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

bool NameExists(std::u16string_view name) {
  FileFinder finder;
  return finder.FindFile(name);
}

bool RemoveDirectoryLong(std::u16string_view path) { return os::RemoveDirectory(ApplyLongPathRule(path)); }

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

}  // namespace zev::os
