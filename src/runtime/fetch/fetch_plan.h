// Whether a start that found no runtime may fetch the one the INI file names, decided before
// anything is fetched: the keys must be valid, the application no service, and the store
// usable. A runtime the store holds already is used without a question; otherwise the start
// asks. The spine carries the plan out; the launch trace and the inspector show it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "config/launcher_configuration.h"
#include "config/runtime_archive_settings.h"
#include "runtime/fetch/runtime_store.h"

namespace zev {

enum class FetchDecision : uint8_t {
  kNotConfigured,  // none of the keys is set: nothing changes
  kIgnored,        // set, but not usable (`reason` says why): nothing changes
  kUseStored,      // the store holds the runtime, checked: used at once, without a question
  kAsk,            // the user is asked whether to fetch it
};

struct FetchPlan {
  FetchDecision decision = FetchDecision::kNotConfigured;
  std::u16string reason;          // why the keys are ignored, or why a stored runtime is not used
  std::u16string url;             // "Runtime Archive URL"
  std::u16string host;            // its host, as the question names it
  std::u16string sha256;          // the pinned digest, 64 lower-case hexadecimal digits
  std::optional<uint64_t> size;   // "Runtime Archive Size", when given
  uint64_t bound = 0;             // the most bytes the transfer may bring: the size, else 512 MiB
  RuntimeStore store;             // where fetched runtimes are kept
  std::u16string folder;          // the store's folder for this archive
  std::u16string stored_library;  // kUseStored: the JVM library of the stored runtime

  bool Configured() const { return decision != FetchDecision::kNotConfigured; }
};

// The bound of a transfer whose size the INI file does not give.
inline constexpr uint64_t kDefaultArchiveBound = 512ull * 1024 * 1024;

// The plan for the keys as read, the settings and the store at `store_root` (empty: there is
// no base folder for one). Reads the store, writes nothing.
FetchPlan PlanRuntimeFetch(const RuntimeArchiveSettings& keys, const LauncherSettings& settings,
                           const std::u16string& store_root);

// The same with the keys read from the INI file and the user's own store.
FetchPlan PlanRuntimeFetchFor(const std::u16string& ini_path, const LauncherSettings& settings);

// What is wrong with the value of one of the three keys, as the INI check names it ("is not
// 64 hexadecimal digits"); nothing for a good value or another key.
std::optional<std::u16string> RuntimeArchiveKeyProblem(std::u16string_view key, std::u16string_view value);

// The decision as the trace and the inspector name it.
std::u16string_view FetchDecisionName(FetchDecision decision);

}  // namespace zev
