// Checking an INI file against what the launcher reads: sections and keys it does not know
// (with the known name they are closest to), keys in a section they are not read from, and
// values a key cannot take.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev::inspect {

struct IniFinding {
  enum class Kind {
    kUnknownSection,
    kUnknownKey,
    kWrongSection,
    kRepeated,
    kValue,
    // What the start itself runs into:
    kIniName,
    kFileNotRead,
    kVersionLimits,
    kRuntimeVersion,
    kClassPathEntry,
    kLibraryFolder,
    kSplashImage,
    // Advice: what the launcher never looks at itself (class files, the file's encoding, what
    // a service lacks under the service control manager).
    kSingleInstance,
    kEncoding,
    kService,
  };
  Kind kind = Kind::kUnknownKey;
  std::u16string section{};     // as written in the file
  std::u16string key{};         // as written; empty for a section finding
  std::u16string suggestion{};  // the known name it is closest to; may be empty
  std::u16string text{};        // what is wrong, in a sentence

  // Found by the inspector in files the launcher does not read as such; the launcher acts on
  // none of it.
  bool IsAdvice() const { return kind == Kind::kSingleInstance || kind == Kind::kEncoding || kind == Kind::kService; }
};

// The findings of the INI file at `ini_path`, in file order: names first, then values.
std::vector<IniFinding> CheckIniFile(const std::u16string& ini_path);

// The findings for one value of a known key; none when the launcher reads it as meant.
std::vector<IniFinding> CheckValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);

// Levenshtein distance with ASCII letters folded to one case; `limit` when it is that or more.
size_t EditDistance(std::u16string_view a, std::u16string_view b, size_t limit = SIZE_MAX);

// The candidate closest to `name` when it is close enough to be a misspelling of it.
std::u16string ClosestName(std::u16string_view name, const std::vector<std::u16string_view>& candidates);

}  // namespace zev::inspect
