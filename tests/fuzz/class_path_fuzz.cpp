// Class path entries with '*' and '?' patterns, matched against a folder of awkward names
// (a '*' and a '?' in names, brackets, a name in Latin-1 bytes, hidden files). Property: an
// entry in the launcher's folder adds exactly the names its pattern matches, in name order
// (a '*' stands for any run of bytes, a '?' for one byte, everything else for itself), each
// as folder/name and a separator; an entry without a pattern adds itself when it exists.
//
// Input: the entry.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fuzz_input.h"
#include "options/class_path.h"

namespace zev::fuzz {
namespace {

const std::vector<std::string> kNames = {
    "a.jar",       "b.JAR",     "ab",     "abc.jar.bak", "x y.jar", ".hidden.jar", "[x].jar", "caf\xC3\xA9.jar",
    "caf\xE9.jar", "star*name", "q?mark", "-",           "jar",     "lib",         "lib.jar", "a\\b.jar"};

// The launcher's folder, made once with the names (lib a folder).
const std::string& Folder() {
  static const std::string* const folder = [] {
    auto* name = new std::string(ScratchFolder());
    for (const std::string& entry : kNames) {
      if (entry == "lib") {
        std::filesystem::create_directory(*name + "/" + entry);
      } else {
        std::ofstream(*name + "/" + entry).put('x');
      }
    }
    return name;
  }();
  return *folder;
}

// Whether the name matches the pattern, by dynamic programming over both (no backtracking).
bool Matches(std::string_view pattern, std::string_view name) {
  // row[j]: whether the pattern read so far matches the first j bytes of the name.
  std::vector<char> row(name.size() + 1, 0);
  row[0] = 1;
  for (char p : pattern) {
    std::vector<char> next(name.size() + 1, 0);
    for (size_t j = 0; j <= name.size(); ++j) {
      if (p == '*') {
        next[j] = row[j] || (j > 0 && next[j - 1]);
      } else if (j > 0) {
        next[j] = row[j - 1] && (p == '?' || p == name[j - 1]);
      }
    }
    row = std::move(next);
  }
  return row[name.size()] != 0;
}

}  // namespace
}  // namespace zev::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::fuzz;
  const std::u16string entry = Text(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string& folder = Folder();
  std::u16string class_path;
  ExpandClassPathEntry(entry, Utf8ToUtf16(folder), class_path);
  const std::string bytes = Utf16ToUtf8(entry);
  // A pattern to compare with: in the folder itself, and short enough that the matcher's
  // backtracking stays quick.
  if (bytes.empty() || bytes.find_first_of(std::string("/\0", 2)) != std::string::npos || bytes.size() > 64) return 0;
  std::vector<std::string> names = kNames;
  names.push_back(".");
  names.push_back("..");
  std::sort(names.begin(), names.end());
  const bool pattern = bytes.find_first_of("*?") != std::string::npos;
  std::string expected;
  for (const std::string& name : names) {
    if (pattern ? Matches(bytes, name) : name == bytes) expected += folder + "/" + name + ":";
  }
  Check(Utf16ToUtf8(class_path) == expected, "an entry adds exactly the names it matches, in name order");
  return 0;
}
