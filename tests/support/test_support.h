// Helpers shared by every test program: text conversion, temporary folders, staged launcher
// folders. Portable; the process and UI helpers live in their own headers.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::test {

namespace fs = std::filesystem;

// UTF-8 test literals to the launcher's UTF-16 text and back.
std::u16string U16(std::string_view utf8);
std::string U8(std::u16string_view utf16);

// The placeholders of a message template, in order: "sd" for "%s ... %d" (every translation
// keeps the English text's).
std::string PlaceholdersOf(std::u16string_view text);

// A path as the launcher's UTF-16 text.
std::u16string PathText(const fs::path& path);

// Whole-file helpers; ReadFile gives the empty text for a missing file.
void WriteFile(const fs::path& path, std::string_view bytes);
std::string ReadFile(const fs::path& path);
// The names in a folder, sorted; none for a missing folder.
std::vector<std::string> FileNamesIn(const fs::path& folder);

// A fresh folder in the temporary folder (on Windows the prefix's own Temp folder, which
// Wine's folder browser can reach), removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  // A folder whose name is its own 8.3 short name ("z" and seven hexadecimal digits), for
  // tests that hand paths to Windows in their short form: Wine makes up the short name of a
  // long one from a hash and resolves a short name to the first sibling whose name hashes
  // alike, so among the many "zevtest-..." folders of parallel tests the short form of one
  // could name another's.
  struct OwnShortName {};
  explicit TempDir(OwnShortName);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }
  fs::path operator/(const fs::path& relative) const { return path_ / relative; }

 private:
  fs::path path_;
};

// The built launcher (zevlaunch.exe beside the Windows test programs; the Linux one from
// the build tree).
fs::path LauncherBinary();

// A launcher folder staged in a temporary folder: the built launcher copied under an
// application's name, with its INI file beside it.
class StagedLauncher {
 public:
  explicit StagedLauncher(std::string app_name = "tool", const fs::path& subfolder = {});
  const fs::path& Folder() const { return folder_; }
  const fs::path& Executable() const { return executable_; }
  fs::path Ini() const;  // folder/app_name.ini
  const TempDir& Root() const { return root_; }

  // Writes the INI file beside the launcher (UTF-8 text, written as given).
  void WriteIni(std::string_view text) const;

 private:
  TempDir root_;
  fs::path folder_;
  fs::path executable_;
  std::string app_name_;
};

// Sets (a value) or removes (nothing) an environment variable of this process for the
// lifetime of the object, then puts the old state back.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::u16string name, const std::optional<std::u16string>& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::u16string name_;
  std::optional<std::u16string> old_value_;
};

}  // namespace zev::test
