// Class-data sharing kept by the launcher ("Class Data Sharing=auto"): the VM maps an
// archive of the application's classes, written by an earlier start, instead of loading and
// linking them again. The archive lives in the per-user cache folder of the application,
// under a name keyed by everything it depends on; the options come after every other
// option. Nothing here fails a start: an unknown runtime, a class path with folders, a
// configuration that sets up sharing itself, a cache that cannot be created or written,
// a broken archive all give no options (or have a fresh archive written).
#pragma once
#include <string>
#include <vector>

#include "config/launcher_configuration.h"
#include "sharing/archive_assembly.h"

namespace zev {

struct SharingRequest {
  std::u16string jvm_library_path{};
  // Every option the VM reads, in its order: the words of JAVA_TOOL_OPTIONS, the
  // launcher's option list, the words of _JAVA_OPTIONS.
  std::vector<std::u16string> options{};
  std::u16string cache_root{};    // the user's cache root
  std::u16string cache_folder{};  // the application's folder below it
  std::u16string executable_path{};
  // The options are for this process's own VM (the launcher's start): the archive it maps
  // is marked in use until the process ends normally, and outside a service the archive
  // is only recorded by the program's VM and assembled apart after it. Otherwise the
  // program's VM writes the archive itself, and nothing is marked.
  bool own_start = false;
  bool service = false;  // "Application Type=service": its manager ends what it started with it
};

struct SharingPlan {
  std::vector<std::u16string> options{};
  SharingEnd end{};  // what is left for when the VM has ended
};

// The options that have the VM use the application's archive, record it or write it at
// exit, and what is left to do once the VM has ended; nothing when sharing does not apply
// or cannot be prepared. Each decision goes to the trace.
SharingPlan PlanClassDataSharing(const SharingRequest& request);

// The options of the plan alone.
std::vector<std::u16string> ClassDataSharingOptions(const SharingRequest& request);

// The request of the launcher's own start: the environment's option variables around the
// assembled list (narrow text, as the VM reads it), the cache folder of the settings'
// Product Name and Code, whether the application is a service.
SharingRequest SharingRequestFor(const std::u16string& executable_path, const LauncherSettings& settings,
                                 const std::u16string& jvm_library_path, const std::vector<std::string>& option_list);

}  // namespace zev
