#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "os/environment.h"
#include "util/utf.h"

#ifdef _WIN32
#include <process.h>

#include "os/win32.h"
#define ZEV_GETPID _getpid
#else
#include <unistd.h>
#define ZEV_GETPID getpid
#endif

namespace zev::test {

std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }
std::string U8(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

std::string PlaceholdersOf(std::u16string_view text) {
  std::string found;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == u'%' && (text[i + 1] == u's' || text[i + 1] == u'd')) found.push_back(static_cast<char>(text[++i]));
  }
  return found;
}

std::u16string PathText(const fs::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return std::u16string(wide.begin(), wide.end());
#else
  return U16(path.native());
#endif
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator(); it.increment(ignored)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
std::atomic<int> temp_dir_counter{0};
}  // namespace

TempDir::TempDir() {
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    path_ = base / ("zevtest-" + std::to_string(ZEV_GETPID()) + "-" + std::to_string(temp_dir_counter++));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::TempDir(OwnShortName) {
  const fs::path base = fs::temp_directory_path();
  for (unsigned attempt = 0;; ++attempt) {
    char name[16];
    const unsigned seed =
        static_cast<unsigned>(ZEV_GETPID()) * 7919u + static_cast<unsigned>(temp_dir_counter++) + attempt;
    std::snprintf(name, sizeof name, "z%07x", seed & 0xFFFFFFFu);
    path_ = base / name;
    if (fs::create_directory(path_)) break;
  }
}

#ifdef _WIN32
namespace {
// Removes a folder tree given in the \\?\ form, which also reaches what lies beyond MAX_PATH.
void RemoveTreeLong(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTreeLong(child);
      } else {
        ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(path.c_str());
}
}  // namespace
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
#ifdef _WIN32
  // Tests make folders deeper than MAX_PATH, which remove_all leaves behind.
  if (fs::exists(path_, ignored)) RemoveTreeLong(L"\\\\?\\" + fs::absolute(path_).make_preferred().wstring());
#endif
}

fs::path LauncherBinary() {
#ifdef _WIN32
  wchar_t own[32768];
  ::GetModuleFileNameW(nullptr, own, 32768);
  return fs::path(own).parent_path() / "zevlaunch.exe";
#else
  return ZEV_LAUNCHER_BINARY;
#endif
}

// The launcher hands paths it cannot pass whole to Windows in their short form (see TempDir).
StagedLauncher::StagedLauncher(std::string app_name, const fs::path& subfolder)
    : root_(TempDir::OwnShortName{}),
      folder_(subfolder.empty() ? root_.Path() : root_.Path() / subfolder),
      app_name_(std::move(app_name)) {
  fs::create_directories(folder_);
#ifdef _WIN32
  executable_ = folder_ / (app_name_ + ".exe");
#else
  executable_ = folder_ / app_name_;
#endif
  fs::copy_file(LauncherBinary(), executable_, fs::copy_options::overwrite_existing);
}

fs::path StagedLauncher::Ini() const { return folder_ / (app_name_ + ".ini"); }

void StagedLauncher::WriteIni(std::string_view text) const { WriteFile(Ini(), text); }

namespace {
void PutEnvironmentVariable(const std::u16string& name, const std::optional<std::u16string>& value) {
#ifdef _WIN32
  ::SetEnvironmentVariableW(os::W(name), value ? os::W(*value) : nullptr);
#else
  if (value) {
    ::setenv(U8(name).c_str(), U8(*value).c_str(), 1);
  } else {
    ::unsetenv(U8(name).c_str());
  }
#endif
}
}  // namespace

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::u16string name, const std::optional<std::u16string>& value)
    : name_(std::move(name)), old_value_(os::GetEnvironmentVariable(name_)) {
  PutEnvironmentVariable(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { PutEnvironmentVariable(name_, old_value_); }

}  // namespace zev::test
