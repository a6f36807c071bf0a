// The keys that name a runtime to fetch when no installed one qualifies: its archive's
// address, the archive's SHA-256 and, optionally, its size. Read as written; what makes
// them usable is decided by the fetch step (runtime/fetch/fetch_plan.h).
#pragma once
#include <string>

namespace zev {

struct RuntimeArchiveSettings {
  std::u16string url{};     // "Runtime Archive URL"
  std::u16string sha256{};  // "Runtime Archive SHA-256"
  std::u16string size{};    // "Runtime Archive Size"

  bool AnySet() const { return !url.empty() || !sha256.empty() || !size.empty(); }
};

// The three keys of section "Java Runtime Environment" (with the "+" rule), blanks at either
// end removed.
RuntimeArchiveSettings ReadRuntimeArchiveSettings(const std::u16string& ini_path);

}  // namespace zev
