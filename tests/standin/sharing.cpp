// Class-data sharing as a HotSpot VM of the stand-in's version treats it. The version comes
// from the `release` file of the runtime folder the stand-in's jvm.dll lies in (none:
// version 0). The sharing options a VM of that version does not know are rejected, as they
// make a real VM's creation fail; and at exit the stand-in writes the archive a real VM
// would write, with the header layout of its version, read-only as the VM leaves it, or
// the class list it was asked to record (the stand-in java.exe assembles an archive from
// that list, as the runtime's java launcher does with -Xshare:dump).
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "standin_internal.h"
#include "support/archive_image.h"

namespace standin {

namespace {

struct SharingRequest {
  std::wstring write_at_exit;  // -XX:ArchiveClassesAtExit
  std::wstring cache_output;   // -XX:AOTCacheOutput
  std::wstring shared_file;    // -XX:SharedArchiveFile
  std::wstring class_list;     // -XX:DumpLoadedClassList
  bool auto_create = false;
  bool diagnostic_unlocked = false;
  bool xshare = false;
};

SharingRequest sharing;

std::wstring OwnFolder(int levels_up) {
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnFolder), &self);
  wchar_t path[32768];
  std::wstring folder(path, ::GetModuleFileNameW(self, path, 32768));
  for (int i = 0; i < levels_up; ++i) folder = folder.substr(0, folder.rfind(L'\\'));
  return folder;
}

int ReadFeatureVersion() {
  std::ifstream release(std::filesystem::path(OwnFolder(3) + L"\\release"));
  for (std::string line; std::getline(release, line);) {
    if (line.rfind("JAVA_VERSION=\"", 0) != 0) continue;
    const int first = std::atoi(line.c_str() + 14);
    return first == 1 ? std::atoi(line.c_str() + line.find('.') + 1) : first;
  }
  return 0;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::wstring WideValue(const std::string& option) {
  const std::u16string text = Utf16(option.substr(option.find('=') + 1));
  return std::wstring(text.begin(), text.end());
}

// -Xlog:tag*=off,... with tags the version knows: "cds" (from 9), "aot" (from 24).
bool KnownLogTags(const std::string& selections, int version) {
  size_t at = 0;
  while (at < selections.size()) {
    size_t end = selections.find(',', at);
    if (end == std::string::npos) end = selections.size();
    const std::string tag = selections.substr(at, selections.find_first_of("*=+", at) - at);
    if (!((tag == "cds" && version >= 9) || (tag == "aot" && version >= 24))) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

int FeatureVersion() {
  static const int version = ReadFeatureVersion();
  return version;
}

bool AcceptSharingOption(const std::string& option) {
  const int version = FeatureVersion();
  if (StartsWith(option, "-Xshare:")) return sharing.xshare = true;
  if (StartsWith(option, "-Xlog:")) return KnownLogTags(option.substr(6), version);
  if (option == "-XX:+UnlockDiagnosticVMOptions") return sharing.diagnostic_unlocked = true;
  if (option == "-XX:-DisplayVMOutput") return sharing.diagnostic_unlocked;
  if (StartsWith(option, "-XX:SharedArchiveFile=") && version >= 10) {
    sharing.shared_file = WideValue(option);
    return true;
  }
  if (StartsWith(option, "-XX:ArchiveClassesAtExit=") && version >= 13) {
    sharing.write_at_exit = WideValue(option);
    return true;
  }
  if (option == "-XX:+AutoCreateSharedArchive" && version >= 19) return sharing.auto_create = true;
  if (StartsWith(option, "-XX:DumpLoadedClassList=") && version >= 9) {
    sharing.class_list = WideValue(option);
    return true;
  }
  // The ahead-of-time cache refuses any -Xshare.
  if (StartsWith(option, "-XX:AOTCache=") && version >= 24) return !sharing.xshare;
  if (StartsWith(option, "-XX:AOTCacheOutput=") && version >= 25) {
    sharing.cache_output = WideValue(option);
    return !sharing.xshare;
  }
  return false;
}

// A VM writes its class list as classes load; the stand-in writes the classes it served.
void WriteClassList() {
  if (sharing.class_list.empty()) return;
  std::ofstream list(std::filesystem::path(sharing.class_list), std::ios::binary);
  list << "java/lang/Object\nzevtest/Hello\n";
  Record("class list written " + Utf8(std::u16string(sharing.class_list.begin(), sharing.class_list.end())));
}

void WriteArchiveAtExit() {
  WriteClassList();
  std::wstring path = sharing.write_at_exit.empty() ? sharing.cache_output : sharing.write_at_exit;
  const bool aot_cache = !sharing.cache_output.empty();
  // The auto-created archive is written when the one named is missing or unusable.
  if (path.empty() && sharing.auto_create && !sharing.shared_file.empty()) {
    std::ifstream existing(std::filesystem::path(sharing.shared_file), std::ios::binary);
    char magic[4] = {};
    existing.read(magic, 4);
    if (!existing || static_cast<unsigned char>(magic[0]) != 0xa8) path = sharing.shared_file;
  }
  if (path.empty()) return;
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
  {
    std::ofstream archive(std::filesystem::path(path), std::ios::binary);
    const std::string image = zev::test::ArchiveImage(FeatureVersion(), aot_cache);
    archive.write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  Record("archive written " + Utf8(std::u16string(path.begin(), path.end())));
}

}  // namespace standin
