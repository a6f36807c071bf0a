// The runtimes installed on the machine: the vendors' registry keys on Windows, the runtime
// folders under the search roots on Linux, filtered by the configured limits and ranked by
// the configured preferences.
//
// The search is one algorithm over two kinds of source. A source lists the registrations
// under each of the seven vendor keys and tells the home folder of each; everything else
// (the limits, the kind and vendor switches, the library check, the ranking and the pick)
// is the same for both.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/launcher_configuration.h"
#include "runtime/discovery_notes.h"
#include "runtime/library_choice.h"

namespace zev {

struct InstalledRuntime {
  std::u16string folder;   // runtime folder, ending with a separator
  bool hand_over = false;  // found only among the other bitness's registrations: start the Pair Product
};

// Where installed runtimes are looked for besides the platform's fixed places.
struct RuntimeSearchPlaces {
  // Linux: the folders whose subfolders are runtimes, searched in this order; empty means
  // /usr/lib/jvm. Windows reads the registry and ignores them.
  std::vector<std::u16string> folder_roots{};
  // Linux: the fixed folders whose subfolders the other-runtime search looks at (/usr/lib64/jvm,
  // /opt, ...), in place of the platform's list; nothing means that list. The places named by
  // environment variables (JAVA_HOME, PATH, HOME, SDKMAN_DIR) are looked at either way.
  // Windows takes every place from the environment and the registry and ignores them.
  std::optional<std::vector<std::u16string>> other_roots{};
};

// The best installed runtime for the settings, or nothing. The native registrations (those
// of this launcher's bitness) are searched first; only when they yield nothing and a Pair
// Product is configured are those of the other bitness searched (the 32-bit ones for the
// 64-bit launcher, the 64-bit ones for the 32-bit launcher), and a runtime found there is
// to be handed over.
std::optional<InstalledRuntime> FindInstalledRuntime(const LauncherSettings& settings);

// The same with search places of the caller's own (tests give Linux their fixture roots).
std::optional<InstalledRuntime> FindInstalledRuntimeIn(const LauncherSettings& settings,
                                                       const RuntimeSearchPlaces& places);

// --- building blocks, also used by the tests ---------------------------------------------

// One of the places vendors register their runtimes under.
struct VendorKey {
  const char16_t* path;  // below HKEY_LOCAL_MACHINE
  RuntimeKind kind;
  RuntimeVendor vendor;
  bool jre_subfolder;              // a classic JDK: its runtime is the jre folder of its home
  bool any_type_for_favor_server;  // the library check takes type 0 when "favor_server" is set
};

// The vendor keys in the order they are visited.
inline constexpr VendorKey kVendorKeys[] = {
    {u"Software\\JavaSoft\\JDK", RuntimeKind::kJdk, RuntimeVendor::kJavaSoft, false, false},
    {u"Software\\JavaSoft\\JRE", RuntimeKind::kJre, RuntimeVendor::kJavaSoft, false, false},
    {u"Software\\JavaSoft\\Java Development Kit", RuntimeKind::kJdk, RuntimeVendor::kJavaSoft, true, false},
    {u"Software\\JavaSoft\\Java Runtime Environment", RuntimeKind::kJre, RuntimeVendor::kJavaSoft, false, true},
    {u"Software\\JRockit\\Java Runtime Environment", RuntimeKind::kJre, RuntimeVendor::kJRockit, false, false},
    {u"Software\\JRockit\\Java Development Kit", RuntimeKind::kJdk, RuntimeVendor::kJRockit, true, false},
    {u"Software\\IBM\\Java2 Runtime Environment", RuntimeKind::kJre, RuntimeVendor::kIbm, false, false},
};

// One registered runtime as a source lists it.
struct RuntimeRegistration {
  std::u16string name;     // how the source finds it again (the subkey name; a Linux folder)
  std::u16string version;  // the text its version is read from (the subkey name; JAVA_VERSION)
};

// A place registrations are read from: one registry view, or the Linux runtime folders.
class RuntimeRegistrations {
 public:
  virtual ~RuntimeRegistrations() = default;
  // The registrations under a vendor key in the source's own order; empty when the key is
  // missing or cannot be read.
  virtual std::vector<RuntimeRegistration> List(const VendorKey& key) = 0;
  // The home folder a registration names, as written there; empty when it is missing,
  // empty or cannot be read as text.
  virtual std::u16string Home(const VendorKey& key, const RuntimeRegistration& registration) = 0;
  // Where the key is read, as the trace and the inspector name it; empty for a key this
  // source never answers.
  virtual std::u16string Describe(const VendorKey& key) { return key.path; }
};

enum class RegistrationView : uint8_t {
  kNative,        // the registrations of runtimes this launcher can load (Windows: the
                  // registry view of its own bitness, the one it reads without a view flag)
  kOtherBitness,  // those only the paired launcher can load (Windows: the other registry
                  // view: the 32-bit one for the 64-bit launcher and the other way round)
};

// The platform's source for a view. Never null; a source without registrations lists none.
std::unique_ptr<RuntimeRegistrations> OpenRuntimeRegistrations(RegistrationView view,
                                                               const RuntimeSearchPlaces& places);

// The JVM library choice used to accept a runtime folder (ChooseJvmLibrary in the product).
using JvmLibraryCheck = std::function<LibraryChoice(std::u16string_view folder, int32_t jvm_type)>;

// One accepted registration (or, for the other runtimes, one accepted runtime folder).
struct RuntimeCandidate {
  JavaVersion version;
  std::u16string folder;  // ending with a separator
  bool server = false;    // the library check chose the server library
  bool favoured = false;  // kind favoured and vendor favoured
  CandidateNote note;     // what the trace and the inspector learn of it; the choice sets its verdict
};

// The filter every search applies, whatever its source: whether "JVM Source" and "VM
// Provider" admit a kind and vendor at all, whether they favour it, and whether a version
// lies inside the configured limits (both inclusive; a maximum that is an open bound, as a
// missing "Maximum Version" reads, sets no upper limit).
bool IsKindAndVendorSearched(RuntimeKind kind, RuntimeVendor vendor, const LauncherSettings& settings);
bool IsFavoured(RuntimeKind kind, RuntimeVendor vendor, const LauncherSettings& settings);
bool WithinLimits(const JavaVersion& version, const LauncherSettings& settings);

// Whether the settings visit a vendor key at all.
bool IsKeySearched(const VendorKey& key, const LauncherSettings& settings);

// The accepted registrations of a source in the order found: keys in their order, each
// key's registrations in the source's order, those outside the limits, without a home or
// without a library of the configured type left out.
std::vector<RuntimeCandidate> CollectCandidates(RuntimeRegistrations& source, const LauncherSettings& settings,
                                                const JvmLibraryCheck& check);

// Stable ranking: favoured first (only with kind ranking), then those with a server library
// (only with "favor_server"), then the higher version; ties keep the order found.
void RankCandidates(std::vector<RuntimeCandidate>& candidates, const LauncherSettings& settings);

// Ranks and picks, and notes the verdict on every candidate: the winner, or null when there
// is none. Every search chooses through this.
const RuntimeCandidate* ChooseCandidate(std::vector<RuntimeCandidate>& candidates, const LauncherSettings& settings);

// Collect, rank and pick over one source: the winner's folder, or nothing.
std::optional<std::u16string> SearchRegistrations(RuntimeRegistrations& source, const LauncherSettings& settings,
                                                  const JvmLibraryCheck& check);

// The two passes over the native source and that of the other bitness.
std::optional<InstalledRuntime> SearchBothViews(RuntimeRegistrations& native, RuntimeRegistrations& other_bitness,
                                                const LauncherSettings& settings, const JvmLibraryCheck& check);

// The version a runtime's `release` file gives: the value of JAVA_VERSION with its
// quotation marks removed; empty when the file has no such line.
std::u16string ReleaseFileVersion(std::string_view release_file);

// The value of a `KEY=value` line of a `release` file, its enclosing quotation marks
// removed; empty when the file has no such line.
std::u16string ReleaseFileText(std::string_view release_file, std::string_view key);

// The `release` file of a runtime folder (ending with a separator), or the empty text. A
// release file is a few kilobytes: only the first 64 KiB are read, and a line they cut off
// is dropped.
std::string ReadReleaseFile(std::u16string_view folder);

}  // namespace zev
