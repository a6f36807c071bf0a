// Reading the options a VM will be created with, as far as class-data sharing cares: the
// options that configure sharing themselves (the launcher then adds nothing), the class
// path, and the options that make an archive invalid when they change. Also the options
// the launcher adds so that the archive's own messages stay off the program's output.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

struct OptionScan {
  // The first option that configures sharing (-Xshare:off, -XX:SharedArchiveFile=...);
  // empty when none does.
  std::u16string configured_sharing;
  // The value of the last -Djava.class.path=, as the VM takes the last; nothing without one.
  std::optional<std::u16string> class_path;
  // In order: the heap, GC, compressed-pointer, module and class path options (the README
  // lists them).
  std::vector<std::u16string> archiving_options;
  // What a process that assembles the archive apart must be given so that the archive fits
  // the program's VM: the archiving options but the class path (it is given as -cp), and
  // the options that unlock flags among them (-XX:+UnlockExperimentalVMOptions), in order.
  std::vector<std::u16string> assembly_options;
};

// `options` in the order the VM reads them.
OptionScan ScanOptions(const std::vector<std::u16string>& options);

// The options of an environment variable (JAVA_TOOL_OPTIONS, _JAVA_OPTIONS) as the VM
// splits them: white space separates, a quoted stretch (' or ") keeps its blanks and loses
// its quotation marks.
std::vector<std::u16string> SplitEnvironmentOptions(std::u16string_view value);

// -Xlog that switches the archive's log tags off on standard output: "cds" up to 24, "aot"
// and "cds" from 25 (a tag the runtime does not know makes its VM creation fail).
std::u16string ArchiveLogOption(int32_t feature_version);

}  // namespace zev
