#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/files/file_system.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "os/files/file_read_posix.h"
#include "os/handles_posix.h"
#include "util/utf.h"

namespace zev::os {

namespace {

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A match. The listing tells for most entries whether they are folders; a link (which the
// search follows, as the Windows search reports its target) and an entry of a file system
// that leaves the type open are looked at only when someone asks.
struct Match {
  std::u16string name;
  std::optional<bool> directory;
  std::string unresolved_name;  // the name as listed, kept for that look only
};

// Only '*' and '?' are wildcards on Windows; fnmatch would also read '[' as the start of a
// set (a backslash is no escape with FNM_NOESCAPE).
std::string WindowsPattern(const std::string& name_pattern) {
  std::string pattern;
  for (char c : name_pattern) pattern += c == '[' ? std::string("[[]") : std::string(1, c);
  return pattern;
}

Match MatchOf(std::string_view name, unsigned char type) {
  if (type == DT_UNKNOWN || type == DT_LNK) return {Utf8ToUtf16(name), std::nullopt, std::string(name)};
  return {Utf8ToUtf16(name), type == DT_DIR, {}};
}

// A matching entry: its name in the buffer of names, and its type as the listing gives it.
// Names of a folder of thousands (lib/*.jar) share long beginnings; their first sixteen
// bytes, read as two big-endian numbers (zeros after the end), order most pairs without a
// byte-wise comparison, in the same order.
struct Listed {
  std::string_view name;
  unsigned char type;
  uint64_t head[2] = {0, 0};

  Listed(std::string_view listed_name, unsigned char listed_type) : name(listed_name), type(listed_type) {
    for (size_t i = 0; i < 16 && i < name.size(); ++i) {
      head[i / 8] |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * (7 - i % 8));
    }
  }

  bool operator<(const Listed& other) const {
    if (head[0] != other.head[0]) return head[0] < other.head[0];
    if (head[1] != other.head[1]) return head[1] < other.head[1];
    return name.substr(std::min<size_t>(16, name.size())) < other.name.substr(std::min<size_t>(16, other.name.size()));
  }
};

// Matches of a pattern whose last component holds wildcards, in name order (byte order of
// the names), without a look at any entry beyond the listing; each matching name is
// converted once.
std::vector<Match> MatchFolder(const std::string& folder, const std::string& name_pattern) {
  std::vector<Match> matches;
  DirectoryStream dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return matches;
  const std::string pattern = WindowsPattern(name_pattern);
  std::string names;
  std::vector<std::pair<size_t, unsigned char>> found;  // where each name starts, its type
  while (const dirent* entry = ::readdir(dir.Get())) {
    if (::fnmatch(pattern.c_str(), entry->d_name, FNM_NOESCAPE) != 0) continue;
    found.emplace_back(names.size(), entry->d_type);
    names.append(entry->d_name).push_back('\0');
  }
  // The names stay where they are from here on, so the entries can point into them.
  std::vector<Listed> listed;
  listed.reserve(found.size());
  for (const auto& [offset, type] : found) listed.emplace_back(std::string_view(names.data() + offset), type);
  std::sort(listed.begin(), listed.end());
  matches.reserve(listed.size());
  for (const Listed& item : listed) matches.push_back(MatchOf(item.name, item.type));
  return matches;
}

}  // namespace

struct DirectorySearch::State {
  std::string folder;
  std::vector<Match> matches;
  size_t current = 0;
  bool open = false;
};

DirectorySearch::DirectorySearch() : state_(std::make_unique<State>()) {}
DirectorySearch::~DirectorySearch() = default;

bool DirectorySearch::First(std::u16string_view pattern) {
  Close();
  const std::string path = Utf16ToUtf8(pattern);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  state_->folder = folder;
  if (HasWildcard(name)) {
    state_->matches = MatchFolder(folder, name);
  } else {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) state_->matches.push_back({Utf8ToUtf16(name), S_ISDIR(info.st_mode), {}});
  }
  if (state_->matches.empty()) {
    if (errno == 0) errno = ENOENT;
    return false;
  }
  state_->open = true;
  return true;
}

bool DirectorySearch::Next() {
  if (!state_->open || state_->current + 1 >= state_->matches.size()) return false;
  ++state_->current;
  return true;
}

void DirectorySearch::Close() {
  state_->folder.clear();
  state_->matches.clear();
  state_->current = 0;
  state_->open = false;
}

std::u16string DirectorySearch::Name() const {
  return state_->open ? state_->matches[state_->current].name : std::u16string();
}

bool DirectorySearch::IsDirectory() const {
  if (!state_->open) return false;
  Match& match = state_->matches[state_->current];
  if (!match.directory) {
    const std::string folder = state_->folder.empty() ? "." : state_->folder;
    struct stat info {};
    match.directory = ::stat((folder + "/" + match.unresolved_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
  return *match.directory;
}

uint32_t CreateDirectory(std::u16string_view path) {
  return ::mkdir(Utf16ToUtf8(path).c_str(), 0777) == 0 ? 0 : static_cast<uint32_t>(errno);
}

bool RemoveDirectory(std::u16string_view path) { return ::rmdir(Utf16ToUtf8(path).c_str()) == 0; }

std::optional<std::u16string> FullPathName(std::u16string_view path) {
  // GetFullPathNameW resolves a name lexically, whether or not it exists; so does this.
  std::string text = Utf16ToUtf8(path);
  if (text.empty()) return std::nullopt;
  if (text[0] != '/') {
    std::vector<char> cwd(PATH_MAX);
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) return std::nullopt;
    text = std::string(cwd.data()) + "/" + text;
  }
  return Utf8ToUtf16(text);
}

bool SetCurrentDirectory(std::u16string_view path) { return ::chdir(Utf16ToUtf8(path).c_str()) == 0; }

uint32_t ReadFileHeader(std::u16string_view path, uint32_t& header) {
  FileDescriptor file(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return static_cast<uint32_t>(errno);
  if (::read(file.Get(), &header, sizeof header) < 0) return static_cast<uint32_t>(errno);
  return 0;
}

FileContent ReadRegularFile(std::u16string_view path, size_t limit) {
  FileDescriptor file;
  struct stat info {};
  const OpenedFile opened = OpenRegularFile(Utf16ToUtf8(path), file, info);
  FileContent content;
  content.not_regular = opened.outcome == OpenOutcome::kNotRegular;
  if (opened.outcome != OpenOutcome::kOpened) {
    content.error = static_cast<uint32_t>(opened.error);
    return content;
  }
  content.error =
      static_cast<uint32_t>(ReadOpenedFile(file.Get(), static_cast<size_t>(info.st_size), limit, content.bytes));
  return content;
}

std::optional<std::u16string> ResolvedPath(std::u16string_view path) {
  const std::string text = Utf16ToUtf8(path);
  if (text.empty()) return std::nullopt;
  char resolved[PATH_MAX];
  if (::realpath(text.c_str(), resolved) == nullptr) return std::nullopt;
  return Utf8ToUtf16(resolved);
}

std::u16string FileNameCaseKey(std::u16string_view name) { return std::u16string(name); }

std::optional<std::u16string> ShortPathName(std::u16string_view) { return std::nullopt; }

}  // namespace zev::os
