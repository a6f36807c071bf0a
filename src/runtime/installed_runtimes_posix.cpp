#ifdef _WIN32
#error "POSIX implementation"
#endif
// Linux has no registry of runtimes: every folder under the search roots is one (by default
// /usr/lib/jvm, where the distribution's packages install theirs). Its version comes from
// its `release` file; it is a JDK when it has bin/javac. Every Linux runtime counts as a
// JavaSoft one, so it answers the two plain JavaSoft keys (JDK and JRE) only.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "os/handles_posix.h"
#include "runtime/installed_runtimes.h"
#include "util/utf.h"

namespace zev {

namespace {

constexpr char kDefaultRoot[] = "/usr/lib/jvm";

struct RuntimeFolder {
  std::string path;       // root/name, as found
  std::string real_path;  // with every link resolved, to tell aliases apart
  bool is_link = false;
  RuntimeKind kind = RuntimeKind::kJre;
  std::u16string version;
};

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The subfolders of a root in name order, folders reached through links included.
std::vector<std::string> SubfolderNames(const std::string& root) {
  std::vector<std::string> names;
  os::DirectoryStream dir(::opendir(root.c_str()));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.Get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::stat((root + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<RuntimeFolder> DescribeFolder(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  struct stat link_info {};
  RuntimeFolder folder;
  folder.path = path;
  folder.real_path = resolved;
  folder.is_link = ::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode);
  folder.kind = Exists(path + "/bin/javac") ? RuntimeKind::kJdk : RuntimeKind::kJre;
  folder.version = ReleaseFileVersion(ReadReleaseFile(Utf8ToUtf16(path + "/")));
  return folder;
}

// Distributions install one runtime under several names (java-17-openjdk-amd64 and the
// link java-1.17.0-openjdk-amd64). Each runtime is listed once: under its real folder when
// that is among the names, else under its first name.
std::vector<RuntimeFolder> WithoutAliases(std::vector<RuntimeFolder> folders) {
  std::vector<RuntimeFolder> kept;
  for (RuntimeFolder& folder : folders) {
    auto same =
        std::find_if(kept.begin(), kept.end(), [&](const RuntimeFolder& k) { return k.real_path == folder.real_path; });
    if (same == kept.end()) {
      kept.push_back(std::move(folder));
    } else if (same->is_link && !folder.is_link) {
      *same = std::move(folder);
    }
  }
  return kept;
}

class FolderRegistrations : public RuntimeRegistrations {
 public:
  FolderRegistrations(const RuntimeSearchPlaces& places, RegistrationView view) : view_(view) {
    for (const std::u16string& root : places.folder_roots) roots_.push_back(Utf16ToUtf8(root));
    if (roots_.empty()) roots_.push_back(kDefaultRoot);
  }

  std::vector<RuntimeRegistration> List(const VendorKey& key) override {
    std::vector<RuntimeRegistration> registrations;
    if (!scanned_) Scan();
    if (!IsPlainJavaSoft(key)) return registrations;
    for (const RuntimeFolder& folder : folders_) {
      if (folder.kind == key.kind) registrations.push_back({Utf8ToUtf16(folder.path), folder.version});
    }
    return registrations;
  }

  std::u16string Home(const VendorKey&, const RuntimeRegistration& registration) override { return registration.name; }

  std::u16string Describe(const VendorKey& key) override {
    if (!IsPlainJavaSoft(key)) return {};
    std::u16string roots;
    for (const std::string& root : roots_) roots += (roots.empty() ? u"" : u", ") + Utf8ToUtf16(root);
    return std::u16string(KindText(key.kind)) + u" folders under " + roots +
           (view_ == RegistrationView::kOtherBitness ? u" (" + std::u16string(kOtherBitnessName) + u")" : u"");
  }

 private:
  static bool IsPlainJavaSoft(const VendorKey& key) {
    return key.vendor == RuntimeVendor::kJavaSoft && !key.jre_subfolder && !key.any_type_for_favor_server;
  }

  // Looked at once, when first asked: the pass over the other bitness seldom runs.
  void Scan() {
    std::vector<RuntimeFolder> found;
    for (std::string root : roots_) {
      while (root.size() > 1 && root.back() == '/') root.pop_back();
      const std::string prefix = root == "/" ? root : root + "/";
      for (const std::string& name : SubfolderNames(root)) {
        std::optional<RuntimeFolder> folder = DescribeFolder(prefix + name);
        if (folder && InView(*folder, view_)) found.push_back(std::move(*folder));
      }
    }
    folders_ = WithoutAliases(std::move(found));
    scanned_ = true;
  }

  // A runtime of the other bitness (for this 64-bit launcher: its core library an ELF32
  // image) plays the part of a registration in the registry's other view: only the paired
  // launcher can run it.
  static bool InView(const RuntimeFolder& folder, RegistrationView view) {
    const bool other_bitness = IsOtherBitnessLibrary(Utf8ToUtf16(folder.path + "/lib/libjava.so"));
    return other_bitness == (view == RegistrationView::kOtherBitness);
  }

  std::vector<std::string> roots_;
  const RegistrationView view_;
  bool scanned_ = false;
  std::vector<RuntimeFolder> folders_;
};

}  // namespace

std::unique_ptr<RuntimeRegistrations> OpenRuntimeRegistrations(RegistrationView view,
                                                               const RuntimeSearchPlaces& places) {
  return std::make_unique<FolderRegistrations>(places, view);
}

}  // namespace zev
